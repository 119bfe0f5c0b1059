#pragma once

#include <QWidget>

class QPushButton;

namespace taroba {

// What the window shows before a library is open: the ways to begin, each a button with a line
// that says what it does. Its texts come from the text map.
class StartPage : public QWidget
{
    Q_OBJECT
public:
    explicit StartPage(QWidget *parent = nullptr);

    QPushButton *openFolderButton() const { return m_openFolder; }
    QPushButton *openSampleButton() const { return m_openSample; }
    QPushButton *loginButton() const { return m_login; }

private:
    QPushButton *m_openFolder = nullptr;
    QPushButton *m_openSample = nullptr;
    QPushButton *m_login = nullptr;
};

} // namespace taroba
