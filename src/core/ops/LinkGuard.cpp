/*
 * Keeps a single holder of the link. acquire takes it only when it is free, release frees it only
 * for its holder, and each change emits busyChanged.
 */
#include "core/ops/LinkGuard.h"

#include "core/i18n/TLanguage_Pack.h"
#include "core/ops/OpsTexts.h"

namespace taroba {

namespace {
constexpr int TextOperationRunning = 984;
constexpr int TextLibraryTransfer = 985;
constexpr int TextMusicUpload = 986;
constexpr int TextRestart = 987;
constexpr int TextFileTransfer = 988;
} // namespace

LinkGuard::LinkGuard(QObject *parent)
    : QObject(parent)
{
}

bool LinkGuard::acquire(Operation operation)
{
    // None can never be taken, so acquire(None) fails.
    if (operation == Operation::None || m_holder != Operation::None)
        return false;
    m_holder = operation;
    emit busyChanged(true);
    return true;
}

void LinkGuard::release(Operation operation)
{
    // A release by anyone but the holder changes nothing and emits nothing.
    if (operation == Operation::None || m_holder != operation)
        return;
    m_holder = Operation::None;
    emit busyChanged(false);
}

QString LinkGuard::operationName(const TLanguage_Pack &pack, Operation operation)
{
    switch (operation) {
    case Operation::LibraryTransfer:
        return pack.text(TextLibraryTransfer);
    case Operation::MusicUpload:
        return pack.text(TextMusicUpload);
    case Operation::Restart:
        return pack.text(TextRestart);
    case Operation::FileTransfer:
        return pack.text(TextFileTransfer);
    case Operation::None:
        break;
    }
    return {};
}

QString LinkGuard::refusalText(const TLanguage_Pack &pack) const
{
    // When the guard is free, the holder is None and the name given is empty.
    return formatPackTexts(pack.text(TextOperationRunning), {operationName(pack, m_holder)});
}

} // namespace taroba
