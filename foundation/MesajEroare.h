#pragma once

// Errors say what happened, never how: a server answers a failure of the database, the files or
// the program with a sentence in the user's language and a short reference; the details (SQL,
// server names, ports, driver messages) go only to the server's log under that reference.
#include <QString>

#include <exception>
#include <functional>

namespace zr {

using TJurnal = std::function<void(const QString&)>;
using TTraducere = std::function<QString(const QString&)>;

// The sentences (Romanian: the translation key) and the reference appended to them.
inline const QString kMesajBazaInaccesibila = QStringLiteral("Baza de date nu poate fi accesată.");
inline const QString kMesajEroareBazaDeDate = QStringLiteral("Baza de date nu a putut face operația.");
inline const QString kMesajEroareInterna = QStringLiteral("Eroare internă a serverului.");

// The sentence translated, with " (ref. XXXXXXXX)"; ADetalii logged under that reference
// (AJurnal empty: the process's warning output, the service's log).
QString MesajCuReferinta(const QString& ARomana, const QString& ADetalii, const TJurnal& AJurnal,
                         const TTraducere& ATraduce = {});

// The internal-error sentence translated with a reference already logged (a web session's last
// resort, WebSessionHandler::failureMessage).
QString MesajEroareInterna(const QString& AReferinta, const TTraducere& ATraduce);

// What the user sees for a failure: a business message as it is; anything else a sentence of
// what happened with a reference, its text logged.
QString TextEroare(const std::exception& AEroare, const TJurnal& AJurnal, const TTraducere& ATraduce = {});
// The same for the exception being handled (for catch (...)).
QString TextEroareCurenta(const TJurnal& AJurnal, const TTraducere& ATraduce = {});

} // namespace zr
