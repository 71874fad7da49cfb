/*
 * Holds the rules behind the admin window as free functions that touch no widget: cleaning the
 * port list, choosing list items, finding the log years and restarting a service. The window calls
 * them with plain values and shows what comes back. Service control goes through the
 * RulareServicii interface, so RepornesteServiciu works the same with the systemctl process or
 * with an implementation given by the caller. A failure there travels as an exit code and a text,
 * not as an exception.
 */
#include "admin/AdminReguli.h"

#include "foundation/FunctiiGeneraleBD.h"
#include "foundation/ZRConnection.h"
#include "foundation/ZRMessages.h"
#include "platform/Format.h"

#include <QProcess>

#include <algorithm>

namespace zr {

QString ListaPorturiDeSalvat(const QString& AServerType, const QString& APortList) {
    QStringList parti;
    for (const QString& p : APortList.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!p.trimmed().isEmpty())
            parti.append(p.trimmed());
    if (AServerType == QLatin1String("PostgreSQL")) {
        int port = 0;
        // The parser hands back the database port through its second argument, and 0 counts as
        // none given. Only then is the last entry replaced: "7001, 0" is cleaned to 7001 and 0,
        // the 0 goes, and "7001,5432" is saved. An empty list becomes "5432".
        ListaPortKnockingDinText(parti.join(QLatin1Char(',')), port);
        if (port == 0) {
            if (!parti.isEmpty())
                parti.removeLast();
            parti.append(QStringLiteral("5432"));
        }
    }
    return parti.join(QLatin1Char(','));
}

QString NumeTipCitiri(ZRMessages* AMesaje, int ATip) {
    switch (ATip) {
    case 1:
        return ZRMessage(AMesaje, u"rsFerestre", QStringLiteral("Ferestre"));
    case 2:
        return ZRMessage(AMesaje, u"rsRame", QStringLiteral("Rame"));
    case 3:
        return ZRMessage(AMesaje, u"rsProfile", QStringLiteral("Profile"));
    case 4:
        return ZRMessage(AMesaje, u"rsTermopane", QStringLiteral("Termopane"));
    case 5:
        return ZRMessage(AMesaje, u"rsAccesorii", QStringLiteral("Accesorii"));
    default:
        return QString();
    }
}

QStringList ItemiCampCentralizator(const QString& ACamp) {
    if (ACamp.compare(QLatin1String("Tip"), Qt::CaseInsensitive) == 0) {
        QStringList l{QStringLiteral("String"),  QStringLiteral("Binary"), QStringLiteral("Integer"),
                      QStringLiteral("Decimal"), QStringLiteral("Date"),   QStringLiteral("DateTime"),
                      QStringLiteral("Boolean")};
        std::sort(l.begin(), l.end(),
                  [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        return l;
    }
    if (ACamp.compare(QLatin1String("Contor_TabelSursa"), Qt::CaseInsensitive) == 0)
        return {QStringLiteral("Ferestre"), QStringLiteral("Rame"), QStringLiteral("ProfileUnice"),
                QStringLiteral("Termopan"), QStringLiteral("Accesorii")};
    if (ACamp.compare(QLatin1String("Contor_Tip"), Qt::CaseInsensitive) == 0)
        return {QStringLiteral("NumarCititePerTotal"), QStringLiteral("NumarTotal"),
                QStringLiteral("OreCititePerTotal"), QStringLiteral("OreTotal"),
                QStringLiteral("NumarCompletatePerTotal")};
    return {};
}

bool NumeCampCentralizatorValid(const QString& ANume) {
    return EsteIdentificatorSimplu(ANume);
}

// Counts down and stops at the first gap: from 2024, with tables for 2024, 2023 and 2021, the
// result is 2024, 2023. The current year is tested too, so without its table the list is empty.
QList<int> AniLog(int AAnCurent, const std::function<bool(int)>& ATabelExista) {
    QList<int> r;
    for (int an = AAnCurent; an > 0 && ATabelExista(an); --an)
        r.append(an);
    return r;
}

namespace {

class Systemctl : public RulareServicii {
public:
    RezultatComanda Ruleaza(const QStringList& AArgumente) override {
        RezultatComanda r;
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("systemctl"), AArgumente);
        // A command that does not start returns with CodIesire still at its initial -1, which
        // RepornesteServiciu counts as a failure.
        if (!p.waitForStarted(5000)) {
            r.Mesaj = p.errorString();
            return r;
        }
        // The call blocks its thread. After a minute the process is killed and waited for again,
        // so that it can end before the QProcess object goes away.
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished(5000);
            r.Mesaj = QStringLiteral("systemctl: timeout");
            return r;
        }
        r.Mesaj = QString::fromLocal8Bit(p.readAll()).trimmed();
        // After a crash exitCode() has no meaning, so -1 is reported and cannot be taken for
        // success.
        r.CodIesire = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        return r;
    }
};

} // namespace

std::unique_ptr<RulareServicii> RulareSystemctl() {
    return std::make_unique<Systemctl>();
}

namespace {
QString text(ZRMessages* AMesaje, const QString& ARomana) {
    return AMesaje ? AMesaje->TranslateAnyText(ARomana) : ARomana;
}
} // namespace

RezultatRepornire RepornesteServiciu(RulareServicii& ARulare, const QString& AServiciu, ZRMessages* AMesaje) {
    const RezultatComanda c = ARulare.Ruleaza({QStringLiteral("restart"), AServiciu});
    RezultatRepornire r;
    r.Reusit = c.CodIesire == 0;
    if (r.Reusit) {
        r.Text = Format(text(AMesaje, QStringLiteral("Serviciul %s a fost repornit")), {AServiciu});
    } else {
        // A silent command still gives a reason: code 5 with no output reads "exit code 5".
        const QString motiv = c.Mesaj.isEmpty() ? QStringLiteral("exit code %1").arg(c.CodIesire) : c.Mesaj;
        r.Text = Format(text(AMesaje, QStringLiteral("Serviciul %s nu a putut fi repornit: %s")),
                        {AServiciu, motiv});
    }
    return r;
}

} // namespace zr
