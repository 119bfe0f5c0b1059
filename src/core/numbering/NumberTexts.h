#pragma once

namespace taroba::NumberTexts {

// Numbers of the dial simulator's texts in the language packs.
enum : int {
    DialCommand = 1230, // menu item
    DialTitle = 1231,
    CallerPort = 1232,
    NumberLabel = 1233,
    WhenLabel = 1234,
    CallerLine = 1235,     // port %1, class %2
    ClassSwitched = 1236,  // class %1, slot %2, line %3
    ClassSame = 1237,      // class %1
    ReachesPort = 1238,    // port %1, number %2
    ReachesFunction = 1239, // name %1, code %2
    ReachesRoute = 1240,   // group %1, name %2, line %3, pattern %4, target %5, remark %6
    BarredNotGranted = 1241, // class %1, group %2, name %3
    BarredItem = 1242,     // class %1, group %2, name %3, line %4
    ReachesNothing = 1243, // number %1
    Incomplete = 1244,     // number %1
    Candidates = 1245,     // patterns %1
    DigitsFollow = 1246,   // count %1, stem %2
    Argument = 1247,       // digits %1
    Unused = 1248,         // digits %1
    TestsTitle = 1249,
    AddTest = 1250,
    RemoveTest = 1251,
    RunTests = 1252,
    ExpectedColumn = 1253,
    ResultColumn = 1254,
    Passed = 1255,
    Failed = 1256,
    SaveTestsFailed = 1257, // reason %1
    DialButton = 1258,
    FromColumn = 1259,
    AtColumn = 1260,
    NumberColumn = 1261,
    NoSuchPort = 1262,     // port %1
    NoClass = 1263,        // port %1
    BadNumber = 1264,
    BadDay = 1265,
    BadTime = 1266,
    BadFields = 1267,
    BadExpect = 1268,
    BadPort = 1269,
    TestFailed = 1270,     // file %1, line %2, port %3, number %4, when %5, expected %6, got %7
    AtWhen = 1271,         // " at %1"
    TestsUnreadable = 1272, // file %1, line %2, problem %3
};

} // namespace taroba::NumberTexts
