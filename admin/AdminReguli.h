#pragma once

// Rules of the admin tool that need no window: settings values, the summary-field and
// reading-kind lists, the console key chord, the log years and the service restart.
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace zr {

class ZRMessages;

// The port list as saved: with PostgreSQL a database port of 0 (or none) becomes 5432; the
// ports knocked before it stay in their order. Blanks around entries are dropped.
QString ListaPorturiDeSalvat(const QString& AServerType, const QString& APortList);

// The reading kind's name for a station's "TipCitiri" value; empty outside 1..5.
QString NumeTipCitiri(ZRMessages* AMesaje, int ATip);

// Items of the combo boxes over the summary-field grids, by field name; empty for others.
QStringList ItemiCampCentralizator(const QString& ACamp);

// A summary field's name becomes a column: only a plain identifier is accepted.
bool NumeCampCentralizatorValid(const QString& ANume);

// What the users grid shows for a password: the same mask whatever its length, so the
// length of a badge code is not given away.
inline const QString kMascaParola = QStringLiteral("••••••");

// The current year, then each year before it while its log table exists; the first missing
// year ends the list.
QList<int> AniLog(int AAnCurent, const std::function<bool(int)>& ATabelExista);

// Runs the service manager. The real one calls systemctl; tests give their own.
struct RezultatComanda {
    int CodIesire = -1;
    QString Mesaj; // what the command wrote, or why it could not run
};
class RulareServicii {
public:
    virtual ~RulareServicii() = default;
    virtual RezultatComanda Ruleaza(const QStringList& AArgumente) = 0;
};
std::unique_ptr<RulareServicii> RulareSystemctl();

// The systemd unit of the web watch server.
inline const QString kServiciuWebServer = QStringLiteral("ZROrvell_WebServer");

// Restarts a unit; the text tells the administrator how it went.
struct RezultatRepornire {
    bool Reusit = false;
    QString Text;
};
RezultatRepornire RepornesteServiciu(RulareServicii& ARulare, const QString& AServiciu, ZRMessages* AMesaje);

} // namespace zr
