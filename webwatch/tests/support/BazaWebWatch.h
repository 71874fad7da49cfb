#pragma once

// The web watch's live tests: the schema tool's databases of one year, with the office users'
// passwords ("birou"/"birou", "admin"/"admin") under a test login key.
#include "foundation/VerificaLoginZR.h"
#include "tracking/tests/db/LiveCore.h"

namespace zr::test {

class BazaWebWatch : public CoreSchemaLive {
protected:
    // Call first in a derived SetUp; returns false when the case is skipped or failed.
    bool creeazaBazaWebWatch() {
        CoreSchemaLive::SetUp();
        if (IsSkipped())
            return false;
        creeazaBazele(QStringLiteral("zr_webwatch"), {2026});
        if (HasFatalFailure())
            return false;
        const schema::LoginKey cheie{QStringLiteral("ABCDEFGHIJKLMNOPQRS"), QStringLiteral("MARCAJ01")};
        SeteazaCheieLoginZR(cheie.key, cheie.marker);
        creator->fillDemoSmall(cheie);
        return true;
    }
};

} // namespace zr::test
