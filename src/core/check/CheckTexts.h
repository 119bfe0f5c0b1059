#pragma once

namespace taroba::CheckTexts {

// Numbers of the check's texts in the language packs.
enum : int {
    CheckCommand = 1050,      // the command and its dock
    FindingsTitle = 1051,
    Error = 1052,
    Warning = 1053,
    SeverityColumn = 1054,
    FileColumn = 1055,
    LineColumn = 1056,
    RuleColumn = 1057,
    MessageColumn = 1058,
    NothingFound = 1059,
    // The counts in words, each number with its own form: %1 and %2 of the summary and %1 of the
    // questions are "1 error", "3 errors", "1 warning".
    Summary = 1466,           // %1 (errors) and %2 (warnings)
    AskBeforeSave = 1467,     // %1 (errors)
    AskBeforeUpload = 1468,   // %1 (errors)
    OneError = 1462,
    Errors = 1463,            // %1
    OneWarning = 1464,
    Warnings = 1465,          // %1
    OpenFirst = 1469,         // the check with no library open

    PortNumber = 1064,        // number %1 of port %2
    OperatorNumber = 1065,    // %1
    NightNumber = 1066,
    ServiceNumber = 1067,
    HotLine = 1068,           // %1 of port %2
    Forward = 1069,
    ScriptKey = 1070,         // %1, key %2 of section %3

    PortClass = 1071,
    EmptyRouteGroup = 1072,
    PasswordClass = 1073,
    SwitchClass = 1074,
    DuplicateNumber = 1075,
    NumberPrefix = 1076,
    RouteOverlap = 1077,
    PrefixOverlap = 1078,
    FunctionOverlap = 1079,
    NumberLength = 1080,
    UnreachableTarget = 1081,
    MusicPort = 1082,
    DuplicatePattern = 1083,
    DuplicateVpn = 1084,
    DuplicatePassword = 1085,
    DuplicatePort = 1086,
    DuplicateEntry = 1087,

    ClassWithoutItems = 1200,         // port %1, class %2
    PasswordClassWithoutItems = 1201, // entry %1, class %2
    PasswordWithoutClass = 1202,      // entry %1
    SlotIncomplete = 1203,            // slot %1, class %2, class %3, time %4, days %5
    SwitchTwice = 1204,               // class %1, line %2
    UngrantedGroup = 1205,            // group %1, name %2
    NeedsHotLine = 1206,              // port %1
    NeedsForwardBusy = 1207,          // port %1
    NeedsForwardNoAnswer = 1208,      // port %1
    NumberCharacters = 1209,          // described %1
    MusicNotSource = 1210,            // port %1
    FunctionBegins = 1211,            // code %1, name %2, code %3, name %4
    FunctionSame = 1212,              // code %1, name %2, name %3
    RouteTakesFunction = 1213,        // pattern %1, code %2, name %3
    VpnOverlap = 1214,                // described %1, described %2
    RadioClass = 1215,                // class %1
    TargetIncomplete = 1216,          // described %1, described %2
    TargetSurplus = 1217,             // described %1, described %2, digits %3
    IncomingDestination = 1218,       // %1 of port %2
    IncomingForward = 1219,           // %1 of port %2
    More = 1221,                      // %1 more
    SwitchRowClass = 1222,            // class %1
    VpnPrefix = 1223,                 // prefix %1, group %2
    AccessCode = 1224,                // code %1, name %2
    RoutePattern = 1225,              // pattern %1, line %2
};

} // namespace taroba::CheckTexts
