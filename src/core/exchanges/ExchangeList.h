#pragma once

#include <QList>
#include <QString>

namespace taroba {

// One exchange of the site, by the name the administrator gave it.
struct ExchangeEntry
{
    QString name;
    QString host;
    int port = 5003;
    QString user;
};

// The named exchanges: exchanges.ini in the per-user configuration folder ($XDG_CONFIG_HOME/taroba/),
// one section per exchange with host, port and user. Never a password: that lives in the keyring.
class ExchangeList
{
public:
    // path: the file; empty: exchanges.ini in the per-user configuration folder.
    explicit ExchangeList(const QString &path = QString());

    static QString defaultPath();
    QString path() const { return m_path; }

    // Reads the file; a missing file is an empty list. False with *error when it cannot be read.
    bool load(QString *error);
    // Writes the whole file durably; false with *error and the file as it was.
    bool save(QString *error) const;

    const QList<ExchangeEntry> &entries() const { return m_entries; }
    const ExchangeEntry *find(const QString &name) const;
    // The exchange at host and port, or null.
    const ExchangeEntry *findAddress(const QString &host, int port) const;
    // Adds or replaces the entry of that name.
    void put(const ExchangeEntry &entry);
    bool remove(const QString &name);

    // A name fits when it is a folder name in the history: letters, digits, '.', '-', '_', not
    // starting with '.', at most 64 characters.
    static bool validName(const QString &name);
    // How the history names the exchange at host and port: its name in the list, else the host
    // (with the port when it is not the usual one).
    static QString labelFor(const QString &host, int port, const ExchangeList &list);

private:
    QString m_path;
    QList<ExchangeEntry> m_entries;
};

} // namespace taroba
