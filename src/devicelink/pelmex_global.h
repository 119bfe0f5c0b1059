/*
 * Chooses export or import linkage for the library's symbols at build time.
 */
#pragma once

#include <QtCore/qglobal.h>

#if defined(PELMEX_LIBRARY)
#define PELMEX_EXPORT Q_DECL_EXPORT
#else
#define PELMEX_EXPORT Q_DECL_IMPORT
#endif
