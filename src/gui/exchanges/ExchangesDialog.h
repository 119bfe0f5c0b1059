#pragma once

#include <QDialog>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class QPushButton;
class QStandardItemModel;
class QTreeView;

namespace taroba {

class FleetBackup;
class LinkGuards;
class PasswordStore;
class Prompter;
class TLanguage_Pack;

// Library > Exchanges...: the named exchanges of the site with the last backup of each (date and
// result) and the slots changed on the exchange since their upload; "Back up selected" and "Back up
// all" with progress per exchange and Cancel; Add and Remove, the password kept in the keyring.
// The backup is the core's FleetBackup, as for taroba backup: this dialog only starts and shows it.
class ExchangesDialog : public QDialog
{
    Q_OBJECT
public:
    enum Text {
        TitleText = 1550,
        NameColumnText = 1551, // .. 1556: name, address, last backup, result, drift, progress
        BackUpSelectedText = 1557,
        BackUpAllText = 1558,
        CancelText = 1559,
        AddText = 1560,
        RemoveText = 1561,
        CloseText = 1562,
        UnchangedText = 1563,
        ChangedText = 1564,
        FailedText = 1565,
        NeverText = 1566,
        WaitingText = 1567,
        FileProgressText = 1568,
        DriftTipText = 1569,
        AddTitleText = 1570,
        HostText = 1571,
        PortText = 1572,
        UserText = 1573,
        PasswordText = 1574,
        RemoveQuestionText = 1575,
        BadNameText = 1576,
        NotKeptText = 1577,
        PasswordForText = 1578,
        NoPasswordText = 1579,
        NotWrittenText = 1580,
        ChangesText = 1581,
        CancelledText = 1582,
        TookTooLongText = 1583,
        BusyText = 1584,
        MenuText = 1585,
    };

    // historyFolder: the history the backups go to; store: where passwords are kept; guards: the
    // exchanges' link guards shared with the rest of the program.
    ExchangesDialog(const QString &historyFolder, const QString &codePage, PasswordStore &store, LinkGuards &guards,
                    const TLanguage_Pack &pack, Prompter &prompter, QWidget *parent = nullptr);
    ~ExchangesDialog() override;

    // Asks for a password the keyring does not hold; empty when none was given. Tests replace it.
    std::function<QString(const QString &prompt)> askPassword;
    // Asks for a new exchange; false when cancelled. Tests replace it.
    struct NewExchange
    {
        QString name, host, user, password;
        int port = 5003;
    };
    std::function<bool(NewExchange *)> askNewExchange;

    void backUp(bool all);
    void cancel();
    void addExchange();
    void removeSelected();
    bool isBackingUp() const;

Q_SIGNALS:
    void backupFinished();

protected:
    void reject() override;

private:
    void reload();
    QStringList selectedNames() const;
    int rowOf(const QString &name) const;
    void setProgress(const QString &name, const QString &text);
    void updateButtons();

    QString m_historyFolder;
    QString m_codePage;
    PasswordStore &m_store;
    LinkGuards &m_guards;
    const TLanguage_Pack &m_pack;
    Prompter &m_prompter;
    QStandardItemModel *m_model;
    QTreeView *m_list;
    QPushButton *m_backUpSelected;
    QPushButton *m_backUpAll;
    QPushButton *m_cancel;
    QPushButton *m_add;
    QPushButton *m_remove;
    std::unique_ptr<FleetBackup> m_fleet;
    QStringList m_running; // names of the run under way, in job order
};

} // namespace taroba
