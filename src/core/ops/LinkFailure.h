#pragma once

#include <QString>

class mtc;

namespace taroba {

class TLanguage_Pack;

// A failure of the link as the user reads it: "errCode:%1;errDesc:%2". The control describes a
// time-out in its own fixed words; that one is said in the user's language, with the control's
// waiting time. Other descriptions (the exchange's own, the socket's) stay as they came.
QString linkFailureText(const TLanguage_Pack &pack, const mtc &control, const QString &errCode, const QString &errDesc);

} // namespace taroba
