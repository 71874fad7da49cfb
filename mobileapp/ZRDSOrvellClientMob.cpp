/*
 * Sends the server's methods as JSON posts over HTTP and hands the answers back as typed values.
 * Open must succeed first: it probes the port to learn the scheme, and Executa then posts to that
 * scheme with the credentials and the session the server last returned. The proxy's operations run
 * through apel, which looks the method up in the shared table, counts the call and checks the
 * number of outputs, so the wrappers can read them by position. Failures leave as one of two
 * exceptions, depending on whether the server answered.
 */
#include "mobileapp/ZRDSOrvellClientMob.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace zr {

// The text alone picks the exception type, so both the error texts decoded from an answer and the
// bare "HTTP <status>" texts made by Executa pass through here.
void RidicaEroareServerPendar(const QString& AText) {
    if (EsteEsecDeTransport(AText))
        throw EPendarTransport(AText);
    throw EPendarServer(AText);
}

namespace {

// What is copied out of a reply before it is scheduled for deletion, so that Open and Executa
// never touch the reply itself.
struct TRaspunsHttp {
    int Status = 0; // 0: no HTTP answer
    QNetworkReply::NetworkError Eroare = QNetworkReply::NoError;
    QString TextEroare;
    QByteArray Corp;
    QByteArray Sesiune;
    // Set only by the timer in asteapta. A transfer time-out raised by Qt itself shows up in
    // Eroare instead, with this flag still false.
    bool Expirat = false;
};

// Makes an asynchronous reply synchronous by running a nested event loop until it finishes. It
// takes over the reply: callers must not use the pointer afterwards.
TRaspunsHttp asteapta(QNetworkReply* AReply, int ATimeoutMs) {
    QEventLoop bucla;
    QTimer ceas;
    ceas.setSingleShot(true);
    bool expirat = false;
    // The timer aborts the reply instead of leaving the loop: abort makes the reply emit finished,
    // so a time-out and a normal end both leave through the same quit. With bucla as the context
    // object, the connection ends with this call and the captured references cannot outlive it.
    QObject::connect(&ceas, &QTimer::timeout, &bucla, [&] {
        expirat = true;
        AReply->abort();
    });
    QObject::connect(AReply, &QNetworkReply::finished, &bucla, &QEventLoop::quit);
    // Limits the whole exchange. The transfer time-out set on the request starts again whenever
    // bytes move, so a reply that trickles in would never trip it; with 30000 this timer still
    // ends it after 30 seconds.
    ceas.start(ATimeoutMs);
    // A reply that has already finished will not emit the signal again, and the loop would then
    // wait for the timer. User input is held back during the wait, so a tap or key cannot start a
    // second call inside this one.
    if (!AReply->isFinished())
        bucla.exec(QEventLoop::ExcludeUserInputEvents);
    TRaspunsHttp r;
    r.Expirat = expirat;
    // Without an HTTP answer the attribute is an invalid variant, which converts to 0; callers
    // rely on that to tell silence from an error status.
    r.Status = AReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    r.Eroare = AReply->error();
    r.TextEroare = AReply->errorString();
    r.Corp = AReply->readAll();
    r.Sesiune = AReply->rawHeader(kAntetSesiunePendar);
    AReply->deleteLater();
    return r;
}

} // namespace

TConexiunePendar::TConexiunePendar() = default;
TConexiunePendar::~TConexiunePendar() = default;

// Closing first means that a failed attempt leaves the object unconnected, whatever its state was
// before.
void TConexiunePendar::Open() {
    Close();
    // Made at the first Open and kept through Close, so later attempts reuse it.
    if (!FNet)
        FNet = std::make_unique<QNetworkAccessManager>();
    // A TLS server drops a plain request at once, and a plain one answers it: try plain first.
    for (const bool tls : {false, true}) {
        QUrl url;
        url.setScheme(tls ? QStringLiteral("https") : QStringLiteral("http"));
        url.setHost(HostName);
        url.setPort(Port.toInt());
        url.setPath(QStringLiteral("/"));
        QNetworkRequest req(url);
        req.setTransferTimeout(TimeoutMs);
        const TRaspunsHttp r = asteapta(FNet->get(req), TimeoutMs);
        // Any status will do, a 404 or 401 included: the probe only asks whether the port speaks
        // HTTP under this scheme, not whether the path or the user is accepted.
        if (r.Status > 0) {
            FTls = tls;
            FConnected = true;
            return;
        }
        // A silent host is given up after the plain attempt, so it costs one TimeoutMs and not
        // two.
        if (r.Expirat)
            throw EPendarTransport(QStringLiteral("Timeout: %1:%2").arg(HostName, Port));
        // Only these errors can mean that a TLS port rejected plain text, so only they lead to the
        // second pass. A refused connection or an unknown host would fail the same way under https
        // and is raised at once. On the second pass every failure raises, so the loop never runs
        // out without a result.
        const bool inchisDeServer = r.Eroare == QNetworkReply::RemoteHostClosedError ||
                                    r.Eroare == QNetworkReply::ProtocolFailure ||
                                    r.Eroare == QNetworkReply::UnknownNetworkError;
        if (tls || !inchisDeServer)
            throw EPendarTransport(
                QStringLiteral("connection failed: %1:%2: %3").arg(HostName, Port, r.TextEroare));
    }
}

// Purely local: nothing is sent to the server. The scheme found earlier and the network manager
// stay.
void TConexiunePendar::Close() {
    FConnected = false;
    FSesiune.clear();
}

// A failure here does not reset FConnected or the session, so after a transport error the next
// call can go on in the same session without a new Open.
QVariantList TConexiunePendar::Executa(const TMetodaPendar& AMetoda, const QVariantList& AIntrari) {
    if (!FConnected || !FNet)
        throw EPendarTransport(QStringLiteral("connection failed: not connected"));
    QUrl url;
    url.setScheme(FTls ? QStringLiteral("https") : QStringLiteral("http"));
    url.setHost(HostName);
    url.setPort(Port.toInt());
    url.setPath(kCaleMetodaPendar + AMetoda.Nume);
    QNetworkRequest req(url);
    req.setTransferTimeout(TimeoutMs);
    req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // Credentials travel with every call, as user and password joined by a colon in UTF-8 and then
    // base64: "a" and "b" give "Basic YTpi". The first colon ends the user name, so the password
    // may contain colons but the user name may not.
    req.setRawHeader(QByteArrayLiteral("Authorization"),
                     "Basic " + (DSAuthenticationUser + u':' + DSAuthenticationPassword).toUtf8().toBase64());
    // The first call after Open has no session yet and goes out without the header.
    if (!FSesiune.isEmpty())
        req.setRawHeader(kAntetSesiunePendar, FSesiune);
    const TRaspunsHttp r = asteapta(FNet->post(req, CererePendarInJson(AMetoda, AIntrari)), TimeoutMs);
    // A time-out can arrive in three forms: the flag of the local timer, or either of two error
    // codes when Qt ended the transfer. All are worded "Timeout" to keep them apart from a failed
    // connection.
    if (r.Status == 0) {
        if (r.Expirat || r.Eroare == QNetworkReply::TimeoutError ||
            r.Eroare == QNetworkReply::OperationCanceledError)
            throw EPendarTransport(QStringLiteral("Timeout: %1").arg(AMetoda.Nume));
        throw EPendarTransport(QStringLiteral("connection failed: %1").arg(r.TextEroare));
    }
    // Stored before the body is examined, so a session sent along with an error answer is kept
    // too. An answer without the header leaves the current session in place.
    if (!r.Sesiune.isEmpty())
        FSesiune = r.Sesiune;
    QVariantList iesiri;
    QString eroare;
    // The body is decoded before the status is judged, so the server's own error text wins over a
    // bare "HTTP 500"; the status is reported only when decoding fails without a text.
    if (!IesiriPendarDinJson(AMetoda, r.Corp, iesiri, eroare))
        RidicaEroareServerPendar(eroare.isEmpty() ? QStringLiteral("HTTP %1").arg(r.Status) : eroare);
    // Outputs that decode well are still refused under any status other than 200.
    if (r.Status != 200)
        RidicaEroareServerPendar(QStringLiteral("HTTP %1").arg(r.Status));
    return iesiri;
}

// Holds only a reference, so the connection must outlive the proxy.
TDataSnapOrvellMobileClient::TDataSnapOrvellMobileClient(TConexiunePendar& ADBXConnection, bool)
    : FConexiune(ADBXConnection) {}

TDataSnapOrvellMobileClient::~TDataSnapOrvellMobileClient() = default;

// Method numbers start at 1 and slots at 0: number 28 reads slot 27, while 0 and 29 give null.
// Slots are never emptied, so a returned pointer stays valid as long as the proxy.
const TComandaPendar* TDataSnapOrvellMobileClient::Comanda(int ANumar) const {
    if (ANumar < 1 || ANumar > static_cast<int>(FComenzi.size()))
        return nullptr;
    return FComenzi[static_cast<size_t>(ANumar - 1)].get();
}

// Counts distinct methods, not calls: three calls of KeppAlive add 1 here and 3 to that command's
// Executii.
int TDataSnapOrvellMobileClient::NumarComenzi() const {
    int n = 0;
    for (const auto& c : FComenzi)
        n += c ? 1 : 0;
    return n;
}

// ANume must be a name the method table holds, and the inputs must follow the order of its
// parameters.
QVariantList TDataSnapOrvellMobileClient::apel(const char* ANume, const QVariantList& AIntrari) {
    const TMetodaPendar* m = MetodaPendar(QString::fromLatin1(ANume));
    Q_ASSERT(m);
    auto& c = FComenzi[static_cast<size_t>(m->Numar - 1)];
    if (!c) {
        c = std::make_unique<TComandaPendar>();
        c->Metoda = m;
        c->Text = QStringLiteral("TDataSnapOrvellMobile.") + m->Nume;
    }
    // Counted before the request goes out, so failed calls are included.
    ++c->Executii;
    QVariantList o = FConexiune.Executa(*m, AIntrari);
    // A wrong count is a server error, because an answer did arrive. Only the count is checked,
    // not the types: a value that cannot be converted reaches the caller as 0, false, an empty
    // text or an invalid date.
    if (o.size() != m->NumarIesiri())
        throw EPendarServer(
            QStringLiteral("%1: %2 answers instead of %3").arg(m->Nume).arg(o.size()).arg(m->NumarIesiri()));
    return o;
}

void TDataSnapOrvellMobileClient::KeppAlive() {
    apel("KeppAlive", {});
}

// A false result is returned as a plain value; exceptions are left for calls that failed.
bool TDataSnapOrvellMobileClient::LoginZROrvell(const QString& sCodBare) {
    return apel("LoginZROrvell", {sCodBare}).at(0).toBool();
}

void TDataSnapOrvellMobileClient::LogOffZROrvell(QDateTime& OutLogTime) {
    OutLogTime = apel("LogOffZROrvell", {}).at(0).toDateTime();
}

void TDataSnapOrvellMobileClient::SetLanguage(const QString& ALangASCII) {
    apel("SetLanguage", {ALangASCII});
}

namespace {
// The unpacking helpers run only after apel has returned, so when a call raises, the caller's
// variables keep their old values.
void locatie(const QVariantList& o, QString& OutMsg, int& OutMsgColor, QDateTime& OutLogTime) {
    OutMsg = o.at(0).toString();
    OutMsgColor = o.at(1).toInt();
    OutLogTime = o.at(2).toDateTime();
}
// The order items sit at index 1, which moves everything from OutItems onwards one place further
// than in pachet.
void pachet2(const QVariantList& o, int& NrArtIntrod, QString& OutOrderItems, QString& OutItems,
             QString& OutMsg, int& OutMsgColor, QDateTime& OutLogTime) {
    NrArtIntrod = o.at(0).toInt();
    OutOrderItems = o.at(1).toString();
    OutItems = o.at(2).toString();
    OutMsg = o.at(3).toString();
    OutMsgColor = o.at(4).toInt();
    OutLogTime = o.at(5).toDateTime();
}
void pachet(const QVariantList& o, int& NrArtIntrod, QString& OutItems, QString& OutMsg, int& OutMsgColor,
            QDateTime& OutLogTime) {
    NrArtIntrod = o.at(0).toInt();
    OutItems = o.at(1).toString();
    OutMsg = o.at(2).toString();
    OutMsgColor = o.at(3).toInt();
    OutLogTime = o.at(4).toDateTime();
}
} // namespace

void TDataSnapOrvellMobileClient::InregProdFinit_PrelucreazaCodBare(const QString& sBC, QString& OutMsg,
                                                                    int& OutMsgColor, QDateTime& OutLogTime) {
    locatie(apel("InregProdFinit_PrelucreazaCodBare", {sBC}), OutMsg, OutMsgColor, OutLogTime);
}

void TDataSnapOrvellMobileClient::InregProdFinit_PrelucreazaCodBareProfileUnice(const QString& sBC,
                                                                                QString& OutMsg,
                                                                                int& OutMsgColor,
                                                                                QDateTime& OutLogTime) {
    locatie(apel("InregProdFinit_PrelucreazaCodBareProfileUnice", {sBC}), OutMsg, OutMsgColor, OutLogTime);
}

void TDataSnapOrvellMobileClient::InregProdFinit_PrelucreazaCodBareRame(const QString& sBC, QString& OutMsg,
                                                                        int& OutMsgColor,
                                                                        QDateTime& OutLogTime) {
    locatie(apel("InregProdFinit_PrelucreazaCodBareRame", {sBC}), OutMsg, OutMsgColor, OutLogTime);
}

void TDataSnapOrvellMobileClient::InregProdFinit_SeteazaLocatiePrestabilita(const QString& sBC,
                                                                            QString& OutMsg, int& OutMsgColor,
                                                                            QDateTime& OutLogTime) {
    locatie(apel("InregProdFinit_SeteazaLocatiePrestabilita", {sBC}), OutMsg, OutMsgColor, OutLogTime);
}

void TDataSnapOrvellMobileClient::InregProdFinit_Reseteaza(QDateTime& OutLogTime) {
    OutLogTime = apel("InregProdFinit_Reseteaza", {}).at(0).toDateTime();
}

// The finished flag comes between the colour and the time, so none of the shared helpers fits this
// answer.
void TDataSnapOrvellMobileClient::Livrare_PrelucreazaCodBare(const QString& sBC, QString& OutItems,
                                                             QString& OutMsg, int& OutMsgColor,
                                                             bool& OutLivrareFinalizata,
                                                             QDateTime& OutLogTime) {
    const QVariantList o = apel("Livrare_PrelucreazaCodBare", {sBC});
    OutItems = o.at(0).toString();
    OutMsg = o.at(1).toString();
    OutMsgColor = o.at(2).toInt();
    OutLivrareFinalizata = o.at(3).toBool();
    OutLogTime = o.at(4).toDateTime();
}

// The function result follows the out parameters, here at index 2.
bool TDataSnapOrvellMobileClient::Livrare_SetNrDispLivrare(int Value, QString& OutCodTransport,
                                                           QString& OutItems) {
    const QVariantList o = apel("Livrare_SetNrDispLivrare", {Value});
    OutCodTransport = o.at(0).toString();
    OutItems = o.at(1).toString();
    return o.at(2).toBool();
}

// The extra flag takes index 2 and pushes the result to 3.
bool TDataSnapOrvellMobileClient::Livrare_SetNrDispLivrare2(int Value, QString& OutCodTransport,
                                                            QString& OutItems, bool& OutLivrareFinalizata) {
    const QVariantList o = apel("Livrare_SetNrDispLivrare2", {Value});
    OutCodTransport = o.at(0).toString();
    OutItems = o.at(1).toString();
    OutLivrareFinalizata = o.at(2).toBool();
    return o.at(3).toBool();
}

bool TDataSnapOrvellMobileClient::Livrare_SetGrupaDispLivrare(int Value, QString& OutCoduriTransport,
                                                              QString& OutItems, bool& OutLivrareFinalizata) {
    const QVariantList o = apel("Livrare_SetGrupaDispLivrare", {Value});
    OutCoduriTransport = o.at(0).toString();
    OutItems = o.at(1).toString();
    OutLivrareFinalizata = o.at(2).toBool();
    return o.at(3).toBool();
}

// The answer is passed on as text, with no conversion to a number.
QString TDataSnapOrvellMobileClient::PachetMobile_NumarArticoleIntroduse() {
    return apel("PachetMobile_NumarArticoleIntroduse", {}).at(0).toString();
}

void TDataSnapOrvellMobileClient::PachetMobile_PrelucreazaCodBare(const QString& sBC, int& NrArtIntrod,
                                                                  QString& OutItems, QString& OutMsg,
                                                                  int& OutMsgColor, QDateTime& OutLogTime) {
    pachet(apel("PachetMobile_PrelucreazaCodBare", {sBC}), NrArtIntrod, OutItems, OutMsg, OutMsgColor,
           OutLogTime);
}

void TDataSnapOrvellMobileClient::PachetMobile_PrelucreazaCodBare2(const QString& sBC, int& NrArtIntrod,
                                                                   QString& OutOrderItems, QString& OutItems,
                                                                   QString& OutMsg, int& OutMsgColor,
                                                                   QDateTime& OutLogTime) {
    pachet2(apel("PachetMobile_PrelucreazaCodBare2", {sBC}), NrArtIntrod, OutOrderItems, OutItems, OutMsg,
            OutMsgColor, OutLogTime);
}

void TDataSnapOrvellMobileClient::PachetMobile_StergeLista(QDateTime& OutLogTime) {
    OutLogTime = apel("PachetMobile_StergeLista", {}).at(0).toDateTime();
}

void TDataSnapOrvellMobileClient::ContinutPachet_PrelucreazaCodBare(const QString& sBC, int& NrArtIntrod,
                                                                    QString& OutItems, QString& OutMsg,
                                                                    int& OutMsgColor, QDateTime& OutLogTime) {
    pachet(apel("ContinutPachet_PrelucreazaCodBare", {sBC}), NrArtIntrod, OutItems, OutMsg, OutMsgColor,
           OutLogTime);
}

void TDataSnapOrvellMobileClient::ContinutPachet_PrelucreazaCodBare2(const QString& sBC, int& NrArtIntrod,
                                                                     QString& OutOrderItems,
                                                                     QString& OutItems, QString& OutMsg,
                                                                     int& OutMsgColor,
                                                                     QDateTime& OutLogTime) {
    pachet2(apel("ContinutPachet_PrelucreazaCodBare2", {sBC}), NrArtIntrod, OutOrderItems, OutItems, OutMsg,
            OutMsgColor, OutLogTime);
}

bool TDataSnapOrvellMobileClient::LocatiiComanda_PrelucreazaCodIntern(const QString& sCodIntern,
                                                                      QString& OutItems,
                                                                      QString& OutCoduriInterne,
                                                                      QString& OutMsg) {
    const QVariantList o = apel("LocatiiComanda_PrelucreazaCodIntern", {sCodIntern});
    OutItems = o.at(0).toString();
    OutCoduriInterne = o.at(1).toString();
    OutMsg = o.at(2).toString();
    return o.at(3).toBool();
}

// The colour precedes the result, which is again the last output.
bool TDataSnapOrvellMobileClient::LocatiiTocCcv_PrelucreazaCodBare(const QString& sCodBare,
                                                                   QString& OutListaRame, QString& OutMsg,
                                                                   int& OutMsgColor) {
    const QVariantList o = apel("LocatiiTocCcv_PrelucreazaCodBare", {sCodBare});
    OutListaRame = o.at(0).toString();
    OutMsg = o.at(1).toString();
    OutMsgColor = o.at(2).toInt();
    return o.at(3).toBool();
}

void TDataSnapOrvellMobileClient::GestRest_PrelucreazaCodBare(const QString& sBC, QString& OutMsg,
                                                              int& OutMsgColor, QDateTime& OutLogTime) {
    locatie(apel("GestRest_PrelucreazaCodBare", {sBC}), OutMsg, OutMsgColor, OutLogTime);
}

int TDataSnapOrvellMobileClient::CodUnicitatePendar() {
    return apel("CodUnicitatePendar", {}).at(0).toInt();
}

// The list comes back as one unsplit text; taking it apart is left to the caller.
QString TDataSnapOrvellMobileClient::ListaCodConfigPendar() {
    return apel("ListaCodConfigPendar", {}).at(0).toString();
}

QString TDataSnapOrvellMobileClient::ListaDenConfigPendar() {
    return apel("ListaDenConfigPendar", {}).at(0).toString();
}

void TDataSnapOrvellMobileClient::SetConfigPendar(const QString& ACod) {
    apel("SetConfigPendar", {ACod});
}

QString TDataSnapOrvellMobileClient::OptiuniPendar() {
    return apel("OptiuniPendar", {}).at(0).toString();
}

bool TDataSnapOrvellMobileClient::EsteUserOrvellAdmin() {
    return apel("EsteUserOrvellAdmin", {}).at(0).toBool();
}

} // namespace zr
