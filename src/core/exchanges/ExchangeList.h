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

    // Reads the file; a missing file is an empty list. False with *error when it cannot be read or
    // holds an entry that could not have been written (a bad name, host or user), named by its line.
    bool load(QString *error);
    // Writes the whole file durably; false with *error and the file as it was, also when an entry
    // cannot be kept (entryProblem), so that no value ever adds a line or a section to the file.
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

    // Why value cannot be a host or a login name of the list (a control character, such as a line
    // break that would add lines to the file, or nothing but blanks); empty when it can.
    static QString valueProblem(const QString &value);
    // Why the entry cannot be kept in the list: its name, its host or its user; empty when it can.
    static QString entryProblem(const ExchangeEntry &entry);
    // "HOST", "HOST:PORT", "[IPv6]" or "[IPv6]:PORT"; a bare IPv6 address is a host without a port.
    // False when the port is no number from 1 to 65535 or the brackets do not close.
    static bool parseAddress(const QString &text, QString *host, int *port);
    // host:port as it is written back: an IPv6 address in brackets ("[::1]:5003").
    static QString addressText(const QString &host, int port);
    // The host part of it ("[::1]").
    static QString hostText(const QString &host);

private:
    QString m_path;
    QList<ExchangeEntry> m_entries;
};

} // namespace taroba
