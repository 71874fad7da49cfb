#pragma once

#include "platform/db/ServerType.h"
#include <QString>
#include <QStringList>

#include <functional>

namespace zr {

class ClientDataSet;

// ---- Process-wide translation hooks
// A program installs them once at start (the station's main window installs its engine's
// field-name translator); any thread may read them afterwards. Empty means not installed.

using TTraduceNumeCampFunc = std::function<QString(const QString& AFieldName)>;
using TTraduceTextFunc = std::function<QString(const QString& AText)>;

void InstaleazaTraducereNumeCamp(TTraduceNumeCampFunc AFunc);
void InstaleazaTraducereTextGlobal(TTraduceTextFunc AFunc);
bool AreTraducereNumeCamp();

// The field's display name through the installed translator, else the name unchanged.
QString TraduceNumeCamp(const QString& AFieldName);
// The text through the installed translator, else the text unchanged.
QString TraduceTextGlobal(const QString& AText);

// ---- Currency table layout and the "IDUnicOferta IN (" filter builders
// (they need the in-memory tables and queries; they are added in this section)

// "(IDUnicOferta IN ('a','b') OR IDUnicOferta IN ('c'))" over the rows of an open table or query
// with the column "IDUnicOferta": each value once (an exact comparison), NrMaxInLista values
// a group at most (0 or less: one group); "(1=0)" when there are none. The literals are escaped
// for the server that runs the statement (MariaDB also reads backslashes as escapes); Unknown
// gives standard SQL literals, which the in-memory filters read too.
QString FiltruIDUnicOfertaDinQuery(ClientDataSet& Query, int NrMaxInLista,
                                   ServerType Server = ServerType::Unknown);
// The same over the list's texts; an empty text when the list gives none.
QString FiltruIDUnicOfertaDinLista(const QStringList& Lista, int NrMaxInLista,
                                   ServerType Server = ServerType::Unknown);

// Makes ADataSet the empty in-memory currency table: "Categorie" (wide string, 30),
// "Valuta" (wide string, 3), "PretCuTaxe" (float), no indexes and no order, change log off.
// The set is closed first; its earlier columns, index definitions and rows are gone.
void CreeazaStructuraValuta(ClientDataSet& ADataSet);

} // namespace zr
