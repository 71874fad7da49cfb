/*
 * Serves the JSON calls of mobile devices over HTTP: the transport turns a POST into a
 * TCererePendar, Trateaza checks and runs it, and raspunsHttp turns the outcome into a response.
 * The device's own executor does the work and lives as long as its session in the store. A call
 * without a session header opens a session, whose token goes back in a response header for later
 * calls to send. Two maps guarded by FMonitor tie device to token and token to device, so a token
 * works only for the device it was issued to.
 */
#include "mobileserver/ZROrvellDSServer.h"

#include "foundation/BugetConexiuni.h"
#include "foundation/LimitareLogin.h"
#include "foundation/MesajEroare.h"
#include "foundation/TextIntrare.h"
#include "mobileserver/api/MetodePendar.h"
#include "platform/Exceptions.h"
#include "platform/web/WebSessionStore.h"

#include <QDir>
#include <QFile>

#include "platform/web/WebServer.h"

namespace zr {

namespace {

// The session's side of the web kit's store: it owns the device's API object.
class THandlerPendar : public WebSessionHandler {
public:
    explicit THandlerPendar(std::unique_ptr<TExecutantPendar> AExecutant)
        : Executant(std::move(AExecutant)) {}
    // Devices work by calls alone, so these two have nothing to do; Trateaza reaches the executor
    // through the session's call().
    void opened(const WebRequest&, WebReply&) override {}
    void event(const WebEvent&, const WebRequest&, WebReply&) override {}
    void tick(WebReply&) override { Executant->Tick(); }

    std::unique_ptr<TExecutantPendar> Executant;
};

// Sesiune stays empty here, so a caller that has just opened a session must put the token into the
// error itself.
TRaspunsPendar eroare(int status, const QString& text) {
    TRaspunsPendar r;
    r.Status = status;
    r.Corp = EroarePendarInJson(text);
    return r;
}

bool egaleTimpConstant(const QByteArray& a, const QByteArray& b) {
    // Every byte of the longer text is looked at, whatever the first difference.
    const qsizetype n = std::max(a.size(), b.size());
    // A difference in length is recorded first, because the padding with 0 below would otherwise
    // make "ab" equal to "ab" followed by a zero byte.
    unsigned diferit = a.size() == b.size() ? 0U : 1U;
    for (qsizetype i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(i < a.size() ? a[i] : 0);
        const auto y = static_cast<unsigned char>(i < b.size() ? b[i] : 0);
        diferit |= static_cast<unsigned>(x ^ y);
    }
    return diferit == 0;
}

// "Basic <base64 of user:password>"; false when the header is not of that form.
bool citesteBasic(const QByteArray& antet, QString& user, QString& parola) {
    const QByteArray a = antet.trimmed();
    // The scheme is compared in lower case, so "BASIC " passes too. On every false return user and
    // parola are left as they were.
    if (a.size() < 6 || a.left(6).toLower() != "basic ")
        return false;
    // With the abort option a stray character fails the whole header instead of being skipped.
    const auto dec =
        QByteArray::fromBase64Encoding(a.mid(6).trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!dec)
        return false;
    // The first colon splits the pair, so a password may contain colons: "d1:a:b" gives user "d1"
    // and password "a:b".
    const qsizetype p = dec.decoded.indexOf(':');
    if (p < 0)
        return false;
    user = QString::fromUtf8(dec.decoded.left(p));
    parola = QString::fromUtf8(dec.decoded.mid(p + 1));
    return true;
}

HttpResponse raspunsHttp(const TRaspunsPendar& r) {
    HttpResponse res;
    res.status = r.Status;
    res.contentType = "application/json; charset=utf-8";
    res.body = r.Corp;
    if (!r.Sesiune.isEmpty())
        res.addHeader(kAntetSesiunePendar, r.Sesiune);
    // Every 401 carries the challenge, the one for an ended session included.
    if (r.Status == 401)
        res.addHeader("WWW-Authenticate", "Basic realm=\"ZROrvellPendarSrv\"");
    return res;
}

// The prefix is optional: a token is taken both with it, as Trateaza returns it, and bare.
QString idSesiune(const QByteArray& antet) {
    QByteArray a = antet.trimmed();
    const QByteArray prefix = kPrefixSesiunePendar.toLatin1();
    if (a.startsWith(prefix))
        a = a.mid(prefix.size());
    return QString::fromLatin1(a);
}

} // namespace

TDataModuleDSServer::TDataModuleDSServer(const WebServerSettings& ASetari, const QString& AParola,
                                         TFabricaExecutantPendar AFabrica)
    : FParola(AParola), FFabrica(std::move(AFabrica)) {
    WebServerSettings s = ASetari;
    if (s.tempFolder.isEmpty())
        s.tempFolder = QDir::tempPath() + QStringLiteral("/zrpendar");
    // The callback captures this copy rather than the object, and calls it once per session, so
    // each session gets an executor of its own.
    const TFabricaExecutantPendar fabrica = FFabrica;
    FSesiuni = std::make_unique<SessionStore>(
        s, [fabrica](const WebSessionInfo&) { return std::make_unique<THandlerPendar>(fabrica()); });
}

TDataModuleDSServer::~TDataModuleDSServer() = default;

// Cuts by length without looking at the prefix, so UserAuthenticate must have accepted the name
// first.
QString TDataModuleDSServer::DeviceIdFromUserName(const QString& AUser) {
    return AUser.size() <= kPrefixUtilizatorPendar.size() ? QString()
                                                          : AUser.mid(kPrefixUtilizatorPendar.size());
}

bool TDataModuleDSServer::UserAuthenticate(const QString& AUser, const QString& AParola) const {
    // Both checks run before they are joined, so a wrong prefix does not skip the password
    // comparison.
    const bool prefix = AUser.startsWith(kPrefixUtilizatorPendar, Qt::CaseSensitive);
    const bool parola = egaleTimpConstant(AParola.toUtf8(), FParola.toUtf8());
    // Without a configured password no device is let in.
    return prefix && parola && !FParola.isEmpty();
}

// Changes only the device-to-token map; Trateaza accepts a token by the other map, FDispozitive.
void TDataModuleDSServer::SetDeviceSession(const QString& ADevice, const QString& ASesiune) {
    if (ADevice.isEmpty())
        return;
    const std::lock_guard<std::mutex> lock(FMonitor);
    FSessionsIDs.insert(ADevice, ASesiune);
}

QString TDataModuleDSServer::GetDeviceSession(const QString& ADevice) const {
    if (ADevice.isEmpty())
        return QString();
    const std::lock_guard<std::mutex> lock(FMonitor);
    return FSessionsIDs.value(ADevice);
}

int TDataModuleDSServer::NumarSesiuni() const {
    return FSesiuni->count();
}

// The order of checks decides the answer: 404 for path or method, 429 for throttling, 401 for
// identity, 400 for arguments, 401 for an ended session. Only then does the executor run, where a
// failure gives 500, or 503 when the server is busy.
TRaspunsPendar TDataModuleDSServer::Trateaza(const TCererePendar& ACerere) {
    if (!ACerere.Cale.startsWith(kCaleMetodaPendar))
        return eroare(404, QStringLiteral("Not found: %1").arg(ACerere.Cale));
    const QString nume = ACerere.Cale.mid(kCaleMetodaPendar.size());
    const TMetodaPendar* metoda = MetodaPendar(nume);
    if (!metoda)
        return eroare(404, QStringLiteral("The method %1 does not exist").arg(nume));

    QString user, parola;
    const bool antet = citesteBasic(ACerere.Autorizare, user, parola);
    // Every call carries the password, so its successes must not clear the address's badge
    // failures: the password is counted under an address of its own.
    const QString adresaParola = QStringLiteral("password ") + ACerere.Adresa;
    // A header that cannot be read leaves user empty, so such calls are counted together under
    // "device:" for their address.
    const QString contParola = QStringLiteral("device:") + user;
    // Asked before the password is checked, so a throttled caller gets 429 even with the right
    // password.
    if (!PermisDeLimitare(adresaParola, contParola, QStringLiteral("device password"), parola))
        return eroare(429, kMesajPreaMulteIncercari);
    if (!antet || !UserAuthenticate(user, parola)) {
        Jurnal(TextLoginRefuzat(QStringLiteral("device password"), ACerere.Adresa + u' ' + user, parola));
        return eroare(401, QStringLiteral("Authentication failed: wrong device user or password"));
    }
    if (FLimitare)
        FLimitare->Succes(adresaParola, contParola);
    const QString device = DeviceIdFromUserName(user);
    // A user name equal to the bare prefix passes UserAuthenticate but names no device.
    if (device.isEmpty())
        return eroare(401, QStringLiteral("Authentication failed: the device has no identifier"));

    // A malformed call is the caller's fault and is refused before any session is touched.
    QVariantList intrari;
    QString motiv;
    if (!IntrariPendarDinJson(*metoda, ACerere.Corp, intrari, motiv))
        return eroare(400, QStringLiteral("Bad call of %1: %2").arg(metoda->Nume, motiv));

    TRaspunsPendar raspuns;
    std::shared_ptr<WebSession> sesiune;
    if (!ACerere.Sesiune.trimmed().isEmpty()) {
        const QString id = idSesiune(ACerere.Sesiune);
        {
            const std::lock_guard<std::mutex> lock(FMonitor);
            // An unknown token yields an empty text, which never equals device, since that is not
            // empty here. Another device's token fails in the same way.
            if (FDispozitive.value(id) == device)
                sesiune = FSesiuni->find(id);
        }
        if (!sesiune)
            return eroare(401, QStringLiteral("The session has ended; log in again"));
    } else {
        // A new login of the device: its earlier session ends at once, so a quick re-login
        // never leaves two sessions of one device alive.
        WebRequest cerere;
        WebReply r;
        sesiune = FSesiuni->create(cerere, r);
        if (!sesiune)
            return eroare(500,
                          TextEsecTransport(QStringLiteral("the server serves as many devices as it may")));
        const QString id = sesiune->info().token;
        QString anterior;
        {
            // Both maps change under one lock, so no other request sees the new token without the
            // old one being withdrawn.
            const std::lock_guard<std::mutex> lock(FMonitor);
            anterior = FSessionsIDs.value(device);
            FSessionsIDs.insert(device, id);
            FDispozitive.insert(id, device);
            FDispozitive.remove(anterior);
        }
        // Runs after the lock is released, so other requests need not wait for the old session to
        // close; its token is already out of FDispozitive.
        if (!anterior.isEmpty() && anterior != id)
            FSesiuni->end(anterior, SessionEnd::LoggedOut);
        raspuns.Sesiune = (kPrefixSesiunePendar + id).toLatin1();
    }

    // For this method the first argument is the badge code and the last output tells whether it
    // was accepted.
    const bool ecuson = metoda->Nume == u"LoginZROrvell";
    const QString cod = ecuson ? intrari.value(0).toString() : QString();
    const QString cont = QStringLiteral("badge:") + device;

    sesiune->touch();
    // Tells a call that reached the lambda from one that did not; stare keeps 500 unless a branch
    // below sets another status.
    bool rulat = false;
    int stare = 500;
    QVariantList iesiri;
    QString greseala;
    WebReply r;
    const bool chemat = sesiune->call(
        [&](WebSessionHandler& h, WebReply&) {
            rulat = true;
            // The cast holds because the constructor's callback creates a THandlerPendar for every
            // session of this store.
            TExecutantPendar& executant = *static_cast<THandlerPendar&>(h).Executant;
            const auto traduce = [&](const QString& t) { return executant.Traduce(t); };
            // A device sends scanned codes: text of one line that fits a code's column. A refused
            // one reaches neither the model nor the database.
            for (int i = 0; i < intrari.size(); ++i) {
                if (metoda->TipuriIntrari().value(i) != TTipParamPendar::String)
                    continue;
                greseala = MotivTextRefuzat(intrari[i].toString(), kLungimeMaximaCod, traduce);
                if (!greseala.isEmpty()) {
                    stare = 400;
                    // Leaves only the lambda; the refusal travels on through greseala and stare.
                    return;
                }
            }
            // A badge is a secret typed on the device: guesses wait as passwords do.
            if (ecuson && !PermisDeLimitare(ACerere.Adresa, cont, QStringLiteral("device badge"), cod)) {
                greseala = traduce(kMesajPreaMulteIncercari);
                stare = 429;
                return;
            }
            try {
                iesiri = executant.Apeleaza(*metoda, intrari);
            } catch (const EServerOcupat& e) {
                // A spent connection budget is no fault: the device may try again.
                stare = 503;
                greseala = e.message();
            } catch (...) {
                greseala = TextEroareCurenta(FJurnal, traduce);
            }
        },
        r);
    // False means the session could not take the call, for instance because a new login of the
    // device ended it after it was found.
    if (!chemat)
        return eroare(401, QStringLiteral("The session has ended; log in again"));
    if (!rulat)
        greseala = MesajCuReferinta(kMesajEroareInterna,
                                    QStringLiteral("the device session could not be started"), FJurnal);
    // Comes before the badge verdict, so a login that failed with an error counts neither as a
    // success nor as a refused badge.
    if (!greseala.isEmpty()) {
        TRaspunsPendar e = eroare(stare, TextEroareServer(greseala));
        // A first call may fail after its session was opened; without the token the device would
        // have to open another one.
        e.Sesiune = raspuns.Sesiune;
        return e;
    }
    if (ecuson) {
        // With no outputs the index is -1 and value() gives an invalid variant, which reads as
        // false: a refusal.
        if (iesiri.value(iesiri.size() - 1).toBool()) {
            if (FLimitare)
                FLimitare->Succes(ACerere.Adresa, cont);
        } else {
            Jurnal(TextLoginRefuzat(QStringLiteral("device badge"), ACerere.Adresa + u' ' + device, cod));
        }
    }
    try {
        raspuns.Corp = RaspunsPendarInJson(*metoda, iesiri);
    } catch (...) {
        return eroare(500, TextEroareServer(TextEroareCurenta(FJurnal)));
    }
    return raspuns;
}

// The limiter is not owned and must outlive its use here. A null one turns throttling off, and an
// empty function turns logging off.
void TDataModuleDSServer::SetLimitare(TLimitareLogin* ALimitare,
                                      std::function<void(const QString&)> AJurnal) {
    FLimitare = ALimitare;
    FJurnal = std::move(AJurnal);
}

void TDataModuleDSServer::Jurnal(const QString& AText) const {
    if (FJurnal)
        FJurnal(AText);
}

// True when there is no limiter or it permits the attempt; a refusal is logged here, so callers
// only have to answer it.
bool TDataModuleDSServer::PermisDeLimitare(const QString& AAdresa, const QString& ACont,
                                           const QString& AActiune, const QString& ACod) {
    if (!FLimitare || FLimitare->Incearca(AAdresa, ACont).Permis)
        return true;
    Jurnal(TextLoginRefuzat(AActiune + QStringLiteral(" (throttled)"), AAdresa + u' ' + ACont, ACod));
    return false;
}

// ---- HTTP ----------------------------------------------------------------------------------------

TServerApiPendar::TServerApiPendar(const WebServerSettings& ASetari, TDataModuleDSServer& AModul)
    : FModul(AModul) {
    HttpTransportSettings t = transportSettings(ASetari);
    t.keepAliveSeconds = clampKeepAliveSeconds(ASetari.keepAliveSeconds);
    t.defaultHeaders = {{"X-Content-Type-Options", "nosniff"}, {"Cache-Control", "no-store"}};
    // The app reads every refusal as {"error": text}, the transport's own ones too.
    t.refusal = [](int status, const QString& text) { return raspunsHttp(eroare(status, text)); };
    t.logger = [](const QString& text) { qWarning("%s", qUtf8Printable(text)); };
    // The handler keeps this and uses FModul by reference, so the module must outlive the
    // transport.
    FTransport = std::make_unique<HttpTransport>(std::move(t), [this](const HttpRequest& req) {
        if (req.method != "POST")
            return raspunsHttp(eroare(405, QStringLiteral("Only POST calls are served")));
        TCererePendar c;
        c.Cale = QString::fromUtf8(req.path);
        c.Autorizare = req.header("Authorization");
        c.Sesiune = req.header(kAntetSesiunePendar);
        c.Corp = req.body;
        c.Adresa = req.remoteAddress;
        return raspunsHttp(FModul.Trateaza(c));
    });
}

TServerApiPendar::~TServerApiPendar() {
    // Stops the transport while the members its handler uses still exist.
    stop();
}

bool TServerApiPendar::start() {
    if (!FTransport->start()) {
        qWarning("%s", qUtf8Printable(FTransport->error()));
        return false;
    }
    return true;
}

void TServerApiPendar::stop() {
    FTransport->stop();
}

int TServerApiPendar::port() const {
    return FTransport->port();
}

bool TServerApiPendar::tls() const {
    return FTransport->tls();
}

} // namespace zr
