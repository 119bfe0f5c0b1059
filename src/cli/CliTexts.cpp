/*
 * Looks up the command line's messages by their English text in a fixed three-column table and
 * returns the column for the chosen language. On first use the table is turned into a hash from
 * the English bytes to its row, and both text and has read that hash. A text that is not in the
 * table, or any text in language 1, comes back as the English itself, so a line the code adds
 * prints in English until a row is written for it. The placeholders %1 .. %n are left in place for
 * the caller's arg calls, so each row must carry the same numbers in all three columns.
 * Command::say is the caller that passes the run's language id.
 */
#include "cli/CliTexts.h"

#include <QByteArray>
#include <QHash>

namespace taroba::cli {

namespace {

// One row of the table: the same message in the three languages, each a UTF-8 literal with the
// same placeholders; rows are read only through the pointers the hash holds.
struct Translation
{
    // The key: it must match the text the code passes byte for byte, punctuation, spaces and
    // placeholders included; a key with a single character off finds no row and prints in English
    // in every language.
    const char *english;
    // Returned for language 0.
    const char *simplified;
    // Returned for language 2 and for any other id besides 0 and 1.
    const char *traditional;
};

// clang-format off
constexpr Translation Table[] = {
    // Words of the message boxes.
    {"information", "提示", "提示"},
    {"warning", "警告", "警告"},
    {"error", "错误", "錯誤"},
    {"question", "询问", "詢問"},
    {"message", "消息", "訊息"},
    // Options, password and program folder.
    {"bad value for --%1: %2", "--%1 的值不正确：%2", "--%1 的值不正確：%2"},
    {"the password is never an argument; set %1 or type it when asked",
     "密码不能作为参数给出；请设置 %1，或在询问时输入", "密碼不能作為參數給出；請設定 %1，或在詢問時輸入"},
    {"Password for %1@%2: ", "%1@%2 的密码：", "%1@%2 的密碼："},
    {"no terminal to ask for the password; set %1", "没有终端可以询问密码；请设置 %1", "沒有終端機可以詢問密碼；請設定 %1"},
    {"no password given", "没有输入密码", "沒有輸入密碼"},
    {"no language pack %1; messages show without their texts", "没有语言包 %1；消息将没有文字",
     "沒有語言包 %1；訊息將沒有文字"},
    {"a library cannot be read or written without the language pack",
     "没有语言包就无法读写配置库", "沒有語言包就無法讀寫配置庫"},
    {"unknown code page %1 in ini/sys.ini, using GBK", "ini/sys.ini 中的代码页 %1 未知，使用 GBK",
     "ini/sys.ini 中的字碼頁 %1 未知，使用 GBK"},
    // Local files and folders.
    {"%1 is no folder", "%1 不是文件夹", "%1 不是資料夾"},
    {"no folder %1", "没有文件夹 %1", "沒有資料夾 %1"},
    {"folder %1 does not exist", "文件夹 %1 不存在", "資料夾 %1 不存在"},
    {"cannot make folder %1", "无法建立文件夹 %1", "無法建立資料夾 %1"},
    {"cannot make a working folder: %1", "无法建立工作文件夹：%1", "無法建立工作資料夾：%1"},
    {"cannot make a working folder in %1", "无法在 %1 中建立工作文件夹", "無法在 %1 中建立工作資料夾"},
    {"cannot read %1", "无法读取 %1", "無法讀取 %1"},
    {"cannot read %1: %2", "无法读取 %1：%2", "無法讀取 %1：%2"},
    {"cannot write %1: %2", "无法写入 %1：%2", "無法寫入 %1：%2"},
    {"cannot copy %1 into %2", "无法将 %1 复制到 %2", "無法將 %1 複製到 %2"},
    {"no file %1", "没有文件 %1", "沒有檔案 %1"},
    {"name the local file", "请指定本地文件", "請指定本機檔案"},
    {"%1 is a folder; name the local file", "%1 是文件夹；请指定本地文件", "%1 是資料夾；請指定本機檔案"},
    {"%1 is empty; the exchange's file would be left empty, so nothing is sent",
     "%1 是空文件；交换机上的文件将被清空，因此没有发送任何内容", "%1 是空檔案；交換機上的檔案將被清空，因此沒有傳送任何內容"},
    // Library commands.
    {"opened %1", "已打开 %1", "已開啟 %1"},
    {"saved %1 into %2", "已将 %1 保存到 %2", "已將 %1 儲存到 %2"},
    {"exported %1 into %2", "已将 %1 导出到 %2", "已將 %1 匯出到 %2"},
    {"imported %1 into %2", "已将 %1 导入到 %2", "已將 %1 匯入到 %2"},
    {"%1 errors, %2 warnings", "%1 个错误，%2 个警告", "%1 個錯誤，%2 個警告"},
    {"--format takes text or json, not %1", "--format 只能是 text 或 json，不能是 %1", "--format 只能是 text 或 json，不能是 %1"},
    // The exchange.
    {"no remote file named", "没有指定交换机上的文件", "沒有指定交換機上的檔案"},
    {"remote path %1 names a folder; name the file", "远程路径 %1 是文件夹；请指定文件", "遠端路徑 %1 是資料夾；請指定檔案"},
    {"remote path %2 has characters that code page %1 cannot hold", "远程路径 %2 含有代码页 %1 无法表示的字符",
     "遠端路徑 %2 含有字碼頁 %1 無法表示的字元"},
    {"remote path %4 is %1 bytes in code page %2; the exchange takes at most %3",
     "远程路径 %4 在代码页 %2 中有 %1 字节；交换机最多接受 %3 字节", "遠端路徑 %4 在字碼頁 %2 中有 %1 位元組；交換機最多接受 %3 位元組"},
    {"remote file name %3 has %1 characters; the exchange takes at most %2",
     "远程文件名 %3 有 %1 个字符；交换机最多接受 %2 个", "遠端檔案名稱 %3 有 %1 個字元；交換機最多接受 %2 個"},
    {"the exchange at %1:%2 did not answer for %3 s", "交换机 %1:%2 在 %3 秒内没有应答", "交換機 %1:%2 在 %3 秒內沒有回應"},
    {"the restart request reached the exchange; it is restarting", "重启请求已送达交换机，交换机正在重启",
     "重新啟動請求已送達交換機，交換機正在重新啟動"},
    {"the restart request did not reach the exchange; it was not restarted: %1", "重启请求没有送达交换机，交换机没有重启：%1",
     "重新啟動請求沒有送達交換機，交換機沒有重新啟動：%1"},
    {"received %1", "已收到 %1", "已收到 %1"},
    {"sent %1", "已发送 %1", "已傳送 %1"},
    {"slot %1 does not exist; the exchange has slots A, B, C and D", "库 %1 不存在；交换机有 A、B、C、D 四个库",
     "庫 %1 不存在；交換機有 A、B、C、D 四個庫"},
    {"--from needs a folder", "--from 需要一个文件夹", "--from 需要一個資料夾"},
    {"the tables of a library could not be set up", "无法建立库的各个表", "無法建立庫的各個表"},
    {"the library in %1 could not be opened", "无法打开 %1 中的库", "無法開啟 %1 中的庫"},
    {"downloaded %1 into %2", "已将 %1 下载到 %2", "已將 %1 下載到 %2"},
    {"uploaded %1", "已上传 %1", "已上傳 %1"},
    {"the download of %1 did not complete", "%1 的下载没有完成", "%1 的下載沒有完成"},
    {"the upload of %1 did not complete", "%1 的上传没有完成", "%1 的上傳沒有完成"},
    {"%1 %2: file %3 of %4 %5", "%1 %2：第 %3 个文件，共 %4 个 %5", "%1 %2：第 %3 個檔案，共 %4 個 %5"},
    {"name at least one file to send", "请至少指定一个要发送的文件", "請至少指定一個要傳送的檔案"},
    {"%1 is not a music file of the exchange: its name must be music.pcm, talk0.pcm to talk128.pcm or seg1.pcm to "
     "seg5.pcm",
     "%1 不是交换机的音乐文件：文件名必须是 music.pcm、talk0.pcm 至 talk128.pcm 或 seg1.pcm 至 seg5.pcm",
     "%1 不是交換機的音樂檔案：檔案名稱必須是 music.pcm、talk0.pcm 至 talk128.pcm 或 seg1.pcm 至 seg5.pcm"},
    {"%1 of %1 files sent", "%1 个文件已全部发送", "%1 個檔案已全部傳送"},
    {"%1 not sent (%2 of %3 files sent): errCode:%4;errDesc:%5", "%1 没有发送（已发送 %2 个，共 %3 个）：errCode:%4;errDesc:%5",
     "%1 沒有傳送（已傳送 %2 個，共 %3 個）：errCode:%4;errDesc:%5"},
    {"nothing sent", "没有发送任何文件", "沒有傳送任何檔案"},
    // Compare: the heads of a version that taroba show prints.
    {"version", "版本", "版本"},
    {"date", "日期", "日期"},
    {"event", "事件", "事件"},
    {"exchange", "交换机", "交換機"},
    {"user", "用户", "使用者"},
    // Version history, named exchanges and backup.
    {"expected diff REV1 REV2 [PATH]", "应为 diff 版本1 版本2 [路径]", "應為 diff 版本1 版本2 [路徑]"},
    {"PATH is taken only with two versions of the history", "只有比较版本历史的两个版本时才能给出路径",
     "只有比較版本歷史的兩個版本時才能給出路徑"},
    {"no version has been recorded yet", "尚未记录任何版本", "尚未記錄任何版本"},
    {"cannot restore into %1: %2", "无法恢复到 %1：%2", "無法還原到 %1：%2"},
    {"restored %1 of %2 into %3", "已将版本 %2 的 %1 恢复到 %3", "已將版本 %2 的 %1 還原到 %3"},
    {"expected add NAME HOST[:PORT], remove NAME or list", "应为 add 名称 主机[:端口]、remove 名称 或 list",
     "應為 add 名稱 主機[:埠]、remove 名稱 或 list"},
    {"%1 cannot name an exchange: use letters, digits, '.', '-' and '_'", "%1 不能作为交换机名称：请使用字母、数字、“.”、“-”和“_”",
     "%1 不能作為交換機名稱：請使用字母、數字、「.」、「-」和「_」"},
    {"exchange %1 is %2:%3, user %4", "交换机 %1 为 %2:%3，用户 %4", "交換機 %1 為 %2:%3，使用者 %4"},
    {"no password kept; it will be taken from %1 or asked for", "没有保存密码；将从 %1 读取或在需要时询问",
     "沒有保存密碼；將從 %1 讀取或在需要時詢問"},
    {"the password of %1 is kept in the keyring", "%1 的密码已保存在密钥环中", "%1 的密碼已保存在金鑰圈中"},
    {"no keyring service (%1); the password is not kept and will be taken from %2 or asked for",
     "没有密钥环服务（%1）；密码不会保存，将从 %2 读取或在需要时询问", "沒有金鑰圈服務（%1）；密碼不會保存，將從 %2 讀取或在需要時詢問"},
    {"no exchange named %1", "没有名为 %1 的交换机", "沒有名為 %1 的交換機"},
    {"exchange %1 removed", "已删除交换机 %1", "已刪除交換機 %1"},
    {"name the exchanges to back up, or give --all", "请指定要备份的交换机，或使用 --all", "請指定要備份的交換機，或使用 --all"},
    {"no exchange to back up; add one with 'taroba exchanges add'", "没有要备份的交换机；请用“taroba exchanges add”添加",
     "沒有要備份的交換機；請用「taroba exchanges add」新增"},
    {"%1 slot %2: failed: %3", "%1 %2 库：失败：%3", "%1 %2 庫：失敗：%3"},
    {"%1 slot %2: unchanged", "%1 %2 库：未改变", "%1 %2 庫：未改變"},
    {"%1 slot %2: changed, %3 changes", "%1 %2 库：已改变，%3 处改动", "%1 %2 庫：已改變，%3 處改動"},
    // The check and the dial simulator.
    {"--%1 needs a value", "--%1 需要一个值", "--%1 需要一個值"},
    // Backup of many exchanges: time limits, report, drift and the notify command.
    {"the backup of the exchange took longer than %1 s", "该交换机的备份超过了 %1 秒", "該交換機的備份超過了 %1 秒"},
    {"cancelled", "已取消", "已取消"},
    {"another operation with the exchange is running", "与该交换机的另一项操作正在进行", "與該交換機的另一項操作正在進行"},
    {"changed on the exchange since the upload of %1 by %2", "自 %2 于 %1 上传以来已在交换机上被改动",
     "自 %2 於 %1 上傳以來已在交換機上被改動"},
    {"%1 exchanges: %2 slots unchanged, %3 changed, %4 failed", "%1 台交换机：%2 个库未改变，%3 个已改变，%4 个失败",
     "%1 台交換機：%2 個庫未改變，%3 個已改變，%4 個失敗"},
    {"%1 changed on the exchange since their upload", "%1 个自上传以来已在交换机上被改动", "%1 個自上傳以來已在交換機上被改動"},
    {"%1 names are no exchange: %2", "%1 个名称不是交换机：%2", "%1 個名稱不是交換機：%2"},
    {"the notify command %1 could not start: %2", "通知命令 %1 无法启动：%2", "通知命令 %1 無法啟動：%2"},
    {"the notify command %1 did not end within %2 s and was stopped", "通知命令 %1 在 %2 秒内没有结束，已被停止",
     "通知命令 %1 在 %2 秒內沒有結束，已被停止"},
    {"the notify command %1 failed with exit status %2", "通知命令 %1 失败，退出状态为 %2", "通知命令 %1 失敗，結束狀態為 %2"},
    {"drift", "交换机上的改动", "交換機上的改動"},
    // Questions of the core met by a command: asked on the terminal, or --yes.
    {"Go on? [y/N] ", "继续吗？[y/N] ", "繼續嗎？[y/N] "},
    {"yes", "是", "是"},
    {"going on, as %1 asks", "按 %1 的要求继续", "按 %1 的要求繼續"},
    {"no terminal to answer the question; %1 goes on", "没有终端可以回答此询问；%1 可继续",
     "沒有終端機可以回答此詢問；%1 可繼續"},
    {"no terminal to answer the question", "没有终端可以回答此询问", "沒有終端機可以回答此詢問"},
    // History, exchanges and credentials: what the record and its inputs refuse.
    {"bad address %1: expected HOST, HOST:PORT or [IPv6]:PORT", "地址 %1 不正确：应为 主机、主机:端口 或 [IPv6]:端口",
     "位址 %1 不正確：應為 主機、主機:埠 或 [IPv6]:埠"},
    {"cannot keep exchange %1: %2", "无法保存交换机 %1：%2", "無法保存交換機 %1：%2"},
    {"no value given for --%1", "--%1 没有给出值", "--%1 沒有給出值"},
    {"%1 serves a single exchange; keep the password of %2 in the keyring or in %3",
     "%1 只能用于一台交换机；请把 %2 的密码保存在密钥环或 %3 中", "%1 只能用於一台交換機；請把 %2 的密碼保存在金鑰圈或 %3 中"},
};
// clang-format on

const QHash<QByteArray, const Translation *> &index()
{
    // A function-local static: the hash is built once, on the first lookup, and C++ guarantees
    // that first build runs only once even if several threads call at the same time.
    static const QHash<QByteArray, const Translation *> byEnglish = [] {
        // Filled from Table in the order of its rows.
        QHash<QByteArray, const Translation *> map;
        // The pointers into Table stay valid for the whole run because Table is a static array. If
        // an English text appeared twice, insert would keep the later row.
        for (const Translation &entry : Table)
            map.insert(QByteArray(entry.english), &entry);
        // Returned by value into byEnglish; later calls skip this lambda entirely.
        return map;
    }();
    // A reference to the one static hash, so a lookup makes no copy of it.
    return byEnglish;
}

} // namespace

// The result is a new QString decoded from UTF-8; neither the table nor the hash is changed by a
// lookup.
QString CliTexts::text(int languageId, const char *english)
{
    // english is copied into a QByteArray for the lookup, so the key is its bytes up to the
    // terminating zero.
    const Translation *entry = index().value(QByteArray(english));
    // Language 1 needs no row, and a text missing from the table falls back to English in every
    // language. Example: text(1, "error") gives "error", and text(0, "no such line") gives "no
    // such line" unchanged.
    if (!entry || languageId == 1)
        return QString::fromUtf8(english);
    // Example: text(0, "error") gives the second column and text(2, "error") the third; an id
    // outside 0..2 also gets the third, since only 0 and 1 are tested for.
    return QString::fromUtf8(languageId == 0 ? entry->simplified : entry->traditional);
}

bool CliTexts::has(const char *english)
{
    // Uses the same key as text, so whatever has reports true is a text that text can translate;
    // it ignores the language and the translated columns.
    return index().contains(QByteArray(english));
}

} // namespace taroba::cli
