#pragma once

#include "core/tables/common/LibraryTable.h"
#include "core/tables/dialplan/ReferenceFieldTable.h"
#include "core/tables/dialplan/RouteGroupRules.h"
#include "core/tables/dialplan/RouteItemRules.h"
#include "core/tables/grid/StringGrid.h"

#include <QObject>

class QIODevice;

namespace taroba {

class FieldIdFile;
class Prompter;
class TLanguage_Pack;

// The route table "Rtn.csv": up to 1024 route items (number pattern and two route fields) sorted into
// 64 numbered route groups, each with a name. Two grids: the group list (row g is group g: number and
// name) and the item grid, whose columns follow the route field table "ini/Rtn_FieldsIDTbl.csv" and
// whose filter shows the items of one group. Rows are all-rows indexes throughout; items hidden by
// the filter are counted, checked and saved like the others.
class RouteTable : public QObject, public LibraryTable
{
    Q_OBJECT
public:
    static constexpr int GroupCount = 64;
    static constexpr int MaxItems = 1024;
    static constexpr int MaxPatternBytes = 20;
    enum FieldId { ItemNumberField = 1, GroupNumberField, GroupNameField, PatternField, Field5, Field6 };

    // iniFolder holds the field table and the default routes ("ini/" of the program folder).
    RouteTable(const TLanguage_Pack &pack, Prompter &prompter, const QString &iniFolder, QObject *parent = nullptr);

    StringGrid &groupGrid() { return m_groups; }
    const StringGrid &groupGrid() const { return m_groups; }
    StringGrid &itemGrid() { return m_items; }
    const StringGrid &itemGrid() const { return m_items; }
    RouteGroupRules &groupRules() { return m_groupRules; }
    RouteItemRules &itemRules() { return m_itemRules; }
    const TLanguage_Pack &pack() const { return m_pack; }
    Prompter &prompter() const { return m_prompter; }
    QString iniFolder() const { return m_iniFolder; }
    void setIniFolder(const QString &folder) { m_iniFolder = folder; }

    // Column of the item grid that holds a field id; -1 when none.
    int columnOf(int id) const { return m_fields.columnOf(id); }
    int idOfColumn(int column) const;
    // Name of group 1..64 in the group list; empty when there is none (no file loaded yet).
    QString groupName(int group) const;

    // Reads the field table and lays out the item grid. False (the error shown) when the field
    // table is missing or broken; the table cannot be used then.
    bool InitRouteColumns();
    // Loads a route file. False when it could not be read or a bad line stopped the load; the
    // table is then exactly as before.
    bool LoadRouteTable(const QString &path);
    bool LoadRouteTable(QIODevice &device, const QString &path);
    bool BuildRouteGrid(const FieldIdFile &image, const QString &path);
    // The file as the writer puts it; empty with *error when a value cannot be written.
    QByteArray routeFileBytes(QString *error = nullptr) const;
    bool writeRouteTable(QIODevice &device, QString *error = nullptr) const;
    bool SaveRouteTable(const QString &path, QString *error = nullptr) const; // atomic

    // The checks of an edited item cell (messages through the prompter).
    CellVerdict ValidateRouteCell(int column, int row, const QString &text);
    // Free text that the file holds unquoted: no comma, double quote, line break or vertical tab,
    // nothing the code page lacks. Says why through the prompter when it refuses.
    bool checkFreeText(const QString &text);

    // Commands of the page. Add appends an item to the group of the current group row; Delete
    // removes the current item row when it is shown (nothing when the filter hides it or there is
    // none). Choosing a group forgets a current item the filter now hides.
    bool AddRouteItem();
    bool DeleteRouteItem();
    void ShowAllRouteItems();
    void SelectRouteGroup(int row);
    // Asks, then loads "ini/Rtn_Def.csv". False when refused or the load failed.
    bool RestoreDefaultRoutes();

    // What keeps an item row out of the file although route fields were typed into it: the title of
    // the number pattern, which is empty. Empty when the item is written or holds nothing.
    QString itemLeftOut(int row) const;
    // What keeps the name of group g (1 to 64) out of the file: the title of the number pattern, since
    // no item of the group has one. Empty when the name is written or there is none.
    QString groupNameLeftOut(int group) const;
    QStringList rowsDroppedAtSave() const override;

    // As one table of a library.
    QString fileName() const override { return QStringLiteral("Rtn.csv"); }
    bool setUp() override { return InitRouteColumns(); }
    void retitle() override;
    bool load(QIODevice &device, const QString &path) override { return LoadRouteTable(device, path); }
    void reset() override;
    bool save(QIODevice &device, QString *error) const override { return writeRouteTable(device, error); }
    QList<StringGrid *> grids() override { return {&m_groups, &m_items}; }

Q_SIGNALS:
    // The names of the group list changed (a load, an edit): the service classes show them.
    void groupNamesChanged();

private:
    void titleItemGrid();
    void forgetHiddenCurrentItem();
    void stop(const QString &path, const QString &value, int line);

    const TLanguage_Pack &m_pack;
    Prompter &m_prompter;
    QString m_iniFolder;
    ReferenceFieldTable m_fields;
    StringGrid m_groups;
    StringGrid m_items;
    RouteGroupRules m_groupRules;
    RouteItemRules m_itemRules;
};

} // namespace taroba
