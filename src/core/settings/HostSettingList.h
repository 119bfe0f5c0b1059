#pragma once

#include <QString>

namespace taroba {

class StringGrid;

// A list key of sys.cfg whose value a grid of its own holds and edits: the VPN prefixes and the
// direct route classes. The grid is the value: a load hands it the text read, and every save writes
// the text the grid gives, so that no edit of the grid can be left out of the file.
class HostSettingList
{
public:
    virtual ~HostSettingList() = default;

    virtual void setFromSettingText(const QString &value) = 0;
    virtual QString settingText() const = 0;
    // Why the value cannot be written as it stands, naming the cell; empty when it can.
    virtual QString settingProblem() const = 0;
    virtual StringGrid &grid() = 0;
    // The grid's titles in the language now loaded; with every language, as the tables' own.
    virtual void retitle() {}
};

} // namespace taroba
