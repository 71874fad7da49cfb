/*
 * Turns an exception into the sentence a user may read and sends its technical text to a log.
 * TextEroareCurenta rethrows the exception being handled and passes it to TextEroare, which
 * chooses the sentence by type; MesajCuReferinta then logs the details and ends the sentence with
 * the same new reference, so the two can be matched.
 */
#include "foundation/MesajEroare.h"

#include "platform/ErrorReference.h"
#include "platform/Exceptions.h"

namespace zr {

namespace {
QString cuReferinta(const QString& ARomana, const QString& AReferinta, const TTraducere& ATraduce) {
    return (ATraduce ? ATraduce(ARomana) : ARomana) + QStringLiteral(" (ref. %1)").arg(AReferinta);
}
} // namespace

QString MesajEroareInterna(const QString& AReferinta, const TTraducere& ATraduce) {
    return cuReferinta(kMesajEroareInterna, AReferinta, ATraduce);
}

QString MesajCuReferinta(const QString& ARomana, const QString& ADetalii, const TJurnal& AJurnal,
                         const TTraducere& ATraduce) {
    const QString ref = newErrorReference();
    const QString linie = QStringLiteral("ref %1: %2").arg(ref, ADetalii);
    if (AJurnal)
        AJurnal(linie);
    else
        qWarning("%s", qUtf8Printable(linie));
    return cuReferinta(ARomana, ref, ATraduce);
}

QString TextEroare(const std::exception& AEroare, const TJurnal& AJurnal, const TTraducere& ATraduce) {
    // The cast relies on isUserMessage accepting nothing but Exception objects.
    if (isUserMessage(AEroare))
        return static_cast<const Exception&>(AEroare).message();
    const QString detalii = QString::fromUtf8(AEroare.what());
    // Tested before EDatabaseError, so a lost connection gets its own sentence rather than the
    // general one.
    if (dynamic_cast<const EDatabaseConnectionLost*>(&AEroare))
        return MesajCuReferinta(kMesajBazaInaccesibila, detalii, AJurnal, ATraduce);
    if (dynamic_cast<const EDatabaseError*>(&AEroare))
        return MesajCuReferinta(kMesajEroareBazaDeDate, detalii, AJurnal, ATraduce);
    return MesajCuReferinta(kMesajEroareInterna, detalii, AJurnal, ATraduce);
}

QString TextEroareCurenta(const TJurnal& AJurnal, const TTraducere& ATraduce) {
    try {
        // Needs an exception in flight: outside a catch block a bare throw ends in std::terminate.
        throw;
    } catch (const std::exception& e) {
        return TextEroare(e, AJurnal, ATraduce);
    } catch (...) {
        return MesajCuReferinta(kMesajEroareInterna, QStringLiteral("unknown exception"), AJurnal, ATraduce);
    }
}

} // namespace zr
