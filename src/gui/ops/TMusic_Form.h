#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;

namespace taroba {

class FileChooser;
class LoginSession;
class MusicUpload;
class Prompter;
class TLanguage_Pack;

// The music upload dialog over the upload chain: the chosen files with their check marks, the log
// of the upload, and the buttons "upload", "cancel" and, once every file went up, "OK".
class TMusic_Form : public QDialog
{
    Q_OBJECT
public:
    TMusic_Form(MusicUpload &chain, LoginSession &session, const TLanguage_Pack &pack, Prompter &prompter,
                QWidget *parent = nullptr);

    // Tool bar "upload music": refused when not logged in (text 635) or while an upload still
    // runs; asks for the files with openDialog (Music_OpenDialog, over chooserParent) and shows
    // the dialog modally.
    void Execute(FileChooser *openDialog, QWidget *chooserParent = nullptr);
    // The chosen files into the list, every one checked, the log cleared, the buttons at rest.
    // False while an upload still runs (the user has been told).
    bool prepareToShow(const QStringList &files);

    QListWidget *fileList() const { return m_list; }
    QPlainTextEdit *logMemo() const { return m_memo; }

public Q_SLOTS:
    void upload_TeButtonClick();

private:
    void fillList();
    void itemChanged(QListWidgetItem *item);
    void updateButtons();

    MusicUpload &m_chain;
    LoginSession &m_session;
    const TLanguage_Pack &m_pack;
    Prompter &m_prompter;
    QListWidget *m_list;
    QPlainTextEdit *m_memo;
    QPushButton *m_upload;
    QPushButton *m_close;
    QPushButton *m_result;
    bool m_filling = false;
    QString m_musicFolder; // where the last prompts were chosen
};

} // namespace taroba
