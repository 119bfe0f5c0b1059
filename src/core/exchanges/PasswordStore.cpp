/*
 * Stores exchange passwords in the desktop keyring through QtKeychain jobs, one job per call, all
 * under the service "taroba" with the exchange name as key. runJob() waits for each job in a local
 * event loop for at most TimeoutMs, then maps the outcome to Ok, NotFound or NoKeyring.
 */
#include "core/exchanges/PasswordStore.h"

#include <QEventLoop>
#include <QTimer>

#include <qt6keychain/keychain.h>

namespace taroba {

namespace {

PasswordStore::Result runJob(QKeychain::Job &job, QString *reason)
{
    // The job lives on the caller's stack, so QtKeychain must not delete it after finished().
    job.setAutoDelete(false);
    // A keyring that never answers is as good as none.
    bool done = false;
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        done = true;
        loop.quit();
    });
    QTimer::singleShot(KeyringPasswordStore::TimeoutMs, &loop, &QEventLoop::quit);
    job.start();
    // finished() may already have come during start(); checking done first avoids waiting out the
    // full time-out.
    if (!done)
        loop.exec();
    if (!done) {
        *reason = QStringLiteral("the keyring did not answer");
        return PasswordStore::Result::NoKeyring;
    }
    switch (job.error()) {
    case QKeychain::NoError:
        return PasswordStore::Result::Ok;
    case QKeychain::EntryNotFound:
        return PasswordStore::Result::NotFound;
    // Every other keyring error is reported as NoKeyring with QtKeychain's own message.
    default:
        *reason = job.errorString();
        return PasswordStore::Result::NoKeyring;
    }
}

} // namespace

PasswordStore::Result KeyringPasswordStore::read(const QString &exchange, QString *password, QString *reason)
{
    QKeychain::ReadPasswordJob job{QString::fromLatin1(Service)};
    job.setInsecureFallback(false); // never a file in place of the keyring
    job.setKey(exchange);
    const Result result = runJob(job, reason);
    // *password is written only on Ok; on NotFound or NoKeyring it is left as it was.
    if (result == Result::Ok)
        *password = job.textData();
    return result;
}

PasswordStore::Result KeyringPasswordStore::write(const QString &exchange, const QString &password, QString *reason)
{
    QKeychain::WritePasswordJob job{QString::fromLatin1(Service)};
    job.setInsecureFallback(false);
    job.setKey(exchange);
    job.setTextData(password);
    return runJob(job, reason);
}

PasswordStore::Result KeyringPasswordStore::remove(const QString &exchange, QString *reason)
{
    QKeychain::DeletePasswordJob job{QString::fromLatin1(Service)};
    job.setInsecureFallback(false);
    job.setKey(exchange);
    return runJob(job, reason);
}

} // namespace taroba
