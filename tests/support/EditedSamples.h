#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

// One edit in every file of the sample library (the text found, the text put in its place): a
// library that differs from the sample in all ten files and still opens.
namespace editedsamples {

inline const QList<std::pair<QString, QStringList>> &edits()
{
    static const QList<std::pair<QString, QStringList>> list = {
        {QStringLiteral("TP.csv"), {QStringLiteral("前台"), QStringLiteral("大堂")}},
        {QStringLiteral("Fun.csv"), {QStringLiteral("*61,120"), QStringLiteral("*61,90")}},
        {QStringLiteral("Rtn.csv"), {QStringLiteral("紧急呼叫"), QStringLiteral("应急呼叫")}},
        {QStringLiteral("Srv.csv"), {QStringLiteral("不限制"), QStringLiteral("无限制")}},
        {QStringLiteral("OFC.csv"), {QStringLiteral("本地固话"), QStringLiteral("本市固话")}},
        {QStringLiteral("sys.cfg"), {QStringLiteral("RING_TIMEOUT=60"), QStringLiteral("RING_TIMEOUT=45")}},
        {QStringLiteral("hivr.cfg"), {QStringLiteral("语音导航脚本"), QStringLiteral("导航脚本")}},
        {QStringLiteral("Pwd.csv"), {QStringLiteral("林总"), QStringLiteral("李总")}},
        {QStringLiteral("RADR.csv"), {QStringLiteral("1352299"), QStringLiteral("1352298")}},
        {QStringLiteral("Skip.csv"), {QStringLiteral("18:00-23:59"), QStringLiteral("19:00-23:59")}},
    };
    return list;
}

} // namespace editedsamples
