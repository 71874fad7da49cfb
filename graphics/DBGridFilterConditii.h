#pragma once

// The rules of the grid filter bar that need no screen: turning the per-column editor values
// into a literal and a parameterised condition, the operator captions and their cycle, the
// sort toggle of a title click, the row limit text, the placement of the editors, the column
// chooser's search and the walk to the next duplicate of the current sort.

#include "foundation/DefinitiiGeneraleZR.h"
#include "platform/dataset/DataSetTypes.h"
#include "platform/db/SqlStatement.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace zr {

class ClientDataSet;

// ---- Operators and the menu texts
// The operators' keys: the code and stored settings name an operator by these Romanian texts;
// the buttons show them translated, so the visible caption never decides how to filter.
extern const QString OpAvandInclus;
extern const QString OpTerminanduSeCu;
extern const QString OpDiferitDe;
extern const QString OpVid;
extern const QString OpNonVid;
extern const QString OpIncepandCu;
extern QString TextAnuleazaFiltrul;
extern QString TextColoane;
extern QString TextCautaUrmatoareaDublura;

// The operator a click on an operator button steps to; an unknown key starts the cycle again.
QString UrmatorulOperator(const QString& AKey);
// The key itself when it names an operator, else "avand inclus" (a stored key from elsewhere).
QString CheieOperator(const QString& AKey);
// What the button shows for the operator: its key through the installed text translator.
QString CaptieOperator(const QString& AKey);
// "vid" and "non vid" need no value, so their lower editor is hidden.
bool OperatorFaraValoare(const QString& AKey);

// ---- Conditions
// One grid column as the condition builder sees it. A text editor gives its trimmed text (a
// QString, empty when nothing is typed); a date editor gives a QDateTime or a null QVariant.
struct TColoanaFiltru {
    QString FieldName;
    FieldType DataType = FieldType::Unknown;
    QString Operator; // the operator's key
    QVariant Sus;     // upper editor (start of a range)
    QVariant Jos;     // lower editor (end of a range)
};

struct TOptiuniFiltru {
    bool FiltrareLocalaPeCDS = true;
    bool FiltrareFormatSQL = false;
    QString TableSQLAlias;
    bool OnlySimpleFilter = false;
    // True while the bar's "cancel filter" applies: "vid" and "non vid" are ignored once.
    bool SeAnuleazaFiltrul = false;
    // The bound dataset is an in-memory table: memo columns are matched without LOWER().
    bool DataSetClient = true;
};

struct TConditieFiltru {
    QString Filtru;        // literal condition
    QString FiltruCuParam; // the same with ":<number>" parameters
    TArrayOfVariant Param; // pairs: parameter number (int), value
};

inline constexpr int PrimulParametruFiltru = 1000;

// Columns in grid order. Numbers and dates in the literal condition are written in a fixed,
// locale-free form (a "." decimal point, "yyyy-MM-dd hh:mm:ss"), which both the local filter
// and the servers read, so a comma-decimal locale gives the same conditions.
TConditieFiltru ConstruiesteConditiiFiltru(const std::vector<TColoanaFiltru>& AColoane,
                                           const TOptiuniFiltru& AOptiuni);

// The parameters of a parameterised condition as a statement binds them: each pair's value
// under the pair's number (":1000" is bound as "1000").
SqlParams ParametriFiltru(const TArrayOfVariant& AParam);

// The literal condition as the events give it: unless the server is "SQLite", "N" marks every
// text literal after "=" and "LIKE " as Unicode.
QString FiltruFormaEveniment(const QString& AFiltru, const QString& ATipServerSQL);

// The literal condition with the two extra conditions of the bar joined by "and".
QString FiltruCuSuplimentare(const QString& AFiltru, const QString& AFiltruSuplimentar,
                             const QString& AFiltruSuplimentar2);

// ---- Sort by a title click
// The new sort of the dataset after a click on the column of AFieldName (Ctrl adds the column
// after the sort already set; a click on the only sorted column removes the sort).
QString IndexFieldNamesDupaClick(const QString& AIndexFieldNames, const QString& AFieldName, bool ACtrl);
// 0-based place of the field in the ";"-separated sort (ignoring case), -1 when not sorted by it.
int PozitieInSortare(const QString& AIndexFieldNames, const QString& AFieldName);

// ---- Row limit
// The "Max." text read as the limit: the trimmed text as a whole number, else AImplicit.
int NrArticoleMaxDinText(const QString& AText, int AImplicit);
// The indicator shows only for a limit above 0 that the open dataset's row count has reached.
bool ArticoleMaxAtins(bool ADataSetDeschis, int ANrArticoleMax, int ARecordCount);

// ---- Geometry of the filter row
struct TPozitieEditor {
    int Left = 0;
    int Width = 0;
};
// An editor under the title cell from ALeft to ARight, and the operator button over it.
TPozitieEditor PozitieEditorFiltru(int ALeft, int ARight);
TPozitieEditor PozitieButonOperator(int ALeft, int ARight);
// Which editors a column of this type shows: numbers other than 32-bit integers and the text
// kinds show only the lower editor; simple mode shows only the upper one.
struct TEditoareVizibile {
    bool Sus = false;
    bool Jos = false;
    bool Operator = false;
};
// Only text and memo columns have an operator button; every other column filters by "contains".
bool AreButonOperator(FieldType AType);
TEditoareVizibile EditoareVizibile(FieldType AType, bool AOnlySimpleFilter);
inline constexpr int TopLiniaFiltruAvansat = 43;
int InaltimeRandFiltru(bool AOnlySimpleFilter, bool AFiltruAvansat, int AInaltimeLinieAvansata);

// ---- Column chooser
// The chooser's search: empty finds everything; else the accent-free, upper-case search text
// must occur in the accent-free, upper-case display name.
bool ColoanaPotrivitaCautarii(const QString& ADisplayName, const QString& ACautare);

// ---- Next duplicate of the current sort
// Moves forward to the first record whose sort-field values equal those of the record before
// it, or to the last record; with no sort it moves one record. Controls are disabled meanwhile.
void CautaUrmatoareaDublura(ClientDataSet& ADataSet, const QString& AIndexFieldNames);

} // namespace zr
