// The host settings reader: any bytes as "sys.cfg". A load that succeeds gives a file that loads
// again to the same values and saves to the same bytes; a stopped load shows exactly one message.

#include "FuzzSplit.h"
#include "support/RecordingPrompter.h"
#include "core/i18n/TLanguage_Pack.h"
#include "core/settings/HostSettings.h"

#include <QBuffer>

using namespace taroba;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const TLanguage_Pack pack;
    RecordingPrompter prompter;
    HostSettings settings(pack, prompter, QStringLiteral("pw"));
    QBuffer in;
    in.setData(reinterpret_cast<const char *>(data), static_cast<int>(size));
    if (!settings.load(in, QStringLiteral("sys.cfg"))) {
        FUZZ_CHECK(prompter.messages.size() == 1);
        return 0;
    }
    FUZZ_CHECK(prompter.messages.isEmpty());
    const QByteArray saved = settings.saveBytes();

    HostSettings again(pack, prompter, QStringLiteral("other"));
    QBuffer reread;
    reread.setData(saved);
    FUZZ_CHECK(again.load(reread, QStringLiteral("sys.cfg")));
    for (const HostSettingKey &k : HostSettingKeys::all())
        FUZZ_CHECK(again.value(k.name()) == settings.value(k.name()));
    FUZZ_CHECK(again.saveBytes() == saved);
    return 0;
}
