#pragma once

// The remote-method contract between the mobile server and the scanner app: the methods with
// their numbers, parameters in ordinal order and types, and the wire form of a call. Server
// and app both read this table, so they cannot drift apart. Needs only Qt Core.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <optional>

namespace zr {

enum class TTipParamPendar : std::uint8_t { String, Integer, Boolean, DateTime };

struct TParamPendar {
    QString Nume;
    TTipParamPendar Tip = TTipParamPendar::String;
    bool Iesire = false;
};

struct TMetodaPendar {
    int Numar = 0; // 1..28, the declaration order
    QString Nume;
    QList<TParamPendar> Parametri; // in ordinal order
    std::optional<TTipParamPendar> Rezultat;
    // Scanning methods: they need an operator logged in by badge in the session, and one of
    // Optiuni (numbers of the configuration options) in the selected configuration.
    bool CereOperator = false;
    QList<int> Optiuni;

    int NumarIntrari() const;
    // Outputs on the wire: the out parameters, then the result.
    int NumarIesiri() const;
    QList<TTipParamPendar> TipuriIntrari() const;
    QList<TTipParamPendar> TipuriIesiri() const;
};

// The options a device has while no configuration is chosen: the app shows their buttons and
// the server runs them.
const QList<int>& OptiuniFaraConfiguratiePendar();

// The 28 methods in declaration order.
const QList<TMetodaPendar>& MetodePendar();
// By exact name; null when unknown.
const TMetodaPendar* MetodaPendar(QStringView ANume);

// The fixed 14-character beginning of a device's user name; the device id follows it.
inline const QString kPrefixUtilizatorPendar = QStringLiteral("ZROrvellPendar");
// The path of a method: this followed by its name.
inline const QString kCaleMetodaPendar = QStringLiteral("/datasnap/rest/TDataSnapOrvellMobile/");
// The header that carries the session id after the first call.
inline const QByteArray kAntetSesiunePendar = QByteArrayLiteral("Pragma");
inline const QString kPrefixSesiunePendar = QStringLiteral("dssession=");

// Date-times travel as local time "yyyy-MM-ddTHH:mm:ss.zzz".
QString DataOraPePendar(const QDateTime& AData);

// A request body: the JSON array of the inputs. Raises EArgumentException when the count or a
// type does not fit the method.
QByteArray CererePendarInJson(const TMetodaPendar& AMetoda, const QVariantList& AIntrari);
// Reads a request body; false with the reason when it is not the method's inputs.
bool IntrariPendarDinJson(const TMetodaPendar& AMetoda, const QByteArray& ACorp, QVariantList& AIntrari,
                          QString& AEroare);
// The answer body {"result":[outs..., result]}. Raises EArgumentException on a wrong count.
QByteArray RaspunsPendarInJson(const TMetodaPendar& AMetoda, const QVariantList& AIesiri);
// Reads an answer body; an {"error": text} answer gives false with that text.
bool IesiriPendarDinJson(const TMetodaPendar& AMetoda, const QByteArray& ACorp, QVariantList& AIesiri,
                         QString& AEroare);
QByteArray EroarePendarInJson(const QString& AText);

// The app keeps the login after a failure whose text holds one of these (case-sensitive).
const QStringList& CuvinteEsecTransport();
bool EsteEsecDeTransport(const QString& AText);
// A failure of the server's own (database, refusal) worded so that the app never reads it as
// a transport failure.
QString TextEroareServer(const QString& AText);
// A transport failure (time-out, full server) worded so that the app always reads it as one.
QString TextEsecTransport(const QString& AText);

} // namespace zr
