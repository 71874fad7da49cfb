#pragma once

// The web kit's settings of the disposition pages' server: the pages port and session time-out
// of the mobile server, the pages beside the program and the kit's scripts.

#include "mobileserver/ServerModule.h"
#include "platform/web/WebSettings.h"

namespace zr {

// AFolderProgram holds "www" (the pages); sessions' folders go under AFolderStare.
WebServerSettings SetariServerPagini(const TSetariServerModule& ASetari, const QString& AFolderProgram,
                                     const QString& AFolderStare, const QString& AFolderWebkit,
                                     const QString& AFolderNodeModules);

} // namespace zr
