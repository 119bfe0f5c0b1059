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
};

} // namespace taroba::CheckTexts
