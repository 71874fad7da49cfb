/*
 * Describes the tables of two databases, Main and Product, as plain values with columns, keys and
 * indexes; no SQL is run here. Callers enter through schemaTables or findTable with a station
 * count. The first call for a count runs buildTables, which collects the results of small builder
 * functions, lets checkSchema refuse contradictions and leaves the list in a cache shared by later
 * calls. The station count shapes only the five element tables. Tables split by year, month or
 * week are described once under a base name, and physicalName turns that into the name of one
 * period's table.
 */
#include "tools/schema/SchemaModel.h"

#include "foundation/FunctiiGeneraleBD.h"
#include "foundation/QKDefs.h"

#include <QMutex>
#include <QSet>

#include <map>

namespace zr::schema {

namespace {

// Upper bound given to memos and blobs that may hold whole documents: the widest column of
// each server (LONGTEXT/LONGBLOB, (N)VARCHAR(MAX)/VARBINARY(MAX), TEXT/BYTEA).
constexpr int kLarge = 16777216;

// The helpers down to bigInt fill ColumnDef by position: name, type, size, scale, not-null, and
// optionally a default text. A field inserted in the middle of that structure would silently shift
// the values in all of them.
ColumnDef text(const QString& name, int size, bool notNull = false) {
    return {name, FieldType::WideString, size, 0, notNull};
}
ColumnDef memo(const QString& name) {
    return {name, FieldType::WideMemo, kLarge, 0, false};
}
// Differs from memo only in the type, Memo instead of WideMemo, so a settings row can hold an
// 8-bit text beside the wide one.
ColumnDef ansiMemo(const QString& name) {
    return {name, FieldType::Memo, kLarge, 0, false};
}
ColumnDef integer(const QString& name, bool notNull = false) {
    return {name, FieldType::Integer, 0, 0, notNull};
}
// Marked not null because checkSchema accepts such a column only as the sole primary key column of
// its table.
ColumnDef autoInc(const QString& name) {
    return {name, FieldType::AutoInc, 0, 0, true};
}
ColumnDef real(const QString& name) {
    return {name, FieldType::Float, 0, 0, false};
}
// The digit count travels in the size field and includes the decimals: decimal(name, 15, 2) leaves
// 13 digits before the point, so the largest value is 9999999999999.99. Unlike real, it keeps
// amounts exact.
ColumnDef decimal(const QString& name, int digits, int scale) {
    return {name, FieldType::BCD, digits, scale, false};
}
ColumnDef dateTime(const QString& name) {
    return {name, FieldType::DateTime, 0, 0, false};
}
ColumnDef blob(const QString& name) {
    return {name, FieldType::Blob, kLarge, 0, false};
}
// A one-character flag ("X" or empty), as the settings tables keep Booleans.
ColumnDef flag(const QString& name) {
    return {name, FieldType::Boolean, 1, 0, false};
}
// A switch column: any non-empty text is on; room for what an administrator types ("X", "Da").
ColumnDef sw(const QString& name) {
    return text(name, 10);
}

// For values that may pass the range of a signed 32-bit integer, such as the process id in the
// log.
ColumnDef bigInt(const QString& name) {
    return {name, FieldType::LargeInt, 0, 0, false};
}

// The two trailing values are the unique mark and the ignore-case mark. Both are off here,
// uniqueIndex sets the first, and settingsTable sets both by writing its index out in full.
// Skipping nulls is a separate field, which addStations sets afterwards.
IndexDef index(const QString& name, const QStringList& columns) {
    return {name, columns, false, false};
}
IndexDef uniqueIndex(const QString& name, const QStringList& columns) {
    return {name, columns, true, false};
}
// Lets the builders write column lists as bare literals. The names are read as Latin-1, so they
// must stay plain ASCII to match the names declared through QStringLiteral.
QStringList cols(std::initializer_list<const char*> names) {
    QStringList l;
    for (const char* n : names)
        l.append(QLatin1String(n));
    return l;
}

// The layout of a settings table (category + name, one value column per kind); the rows are
// unique per category and name whatever the case, so two sessions cannot add the same setting.
TableDef settingsTable(SchemaDatabase db, const QString& name) {
    TableDef t;
    t.database = db;
    t.name = name;
    // Both key columns are not null because servers disagree on whether two nulls collide in a
    // unique index. The value columns are all nullable, so a row can fill just the one of its
    // kind.
    t.columns = {text(QStringLiteral("Categorie"), 100, true),
                 text(QStringLiteral("Denumire"), 100, true),
                 ansiMemo(QStringLiteral("ValAnsiStr")),
                 memo(QStringLiteral("ValStr")),
                 integer(QStringLiteral("ValInt")),
                 real(QStringLiteral("ValFloat")),
                 flag(QStringLiteral("ValBool")),
                 blob(QStringLiteral("ValBlob"))};
    // Written out instead of using uniqueIndex because the last value, ignore case, must be on:
    // with it "Print"/"Width" and "print"/"WIDTH" count as the same setting and the second insert
    // fails.
    t.indexes = {
        {QStringLiteral("UX_Setare"), {QStringLiteral("Categorie"), QStringLiteral("Denumire")}, true, true}};
    return t;
}

// Both databases get a table of this same name. checkSchema allows that because it puts the
// database value in front of the name, but findTable, which searches by name alone, meets the Main
// one first.
TableDef versionTable(SchemaDatabase db) {
    TableDef t;
    t.database = db;
    t.name = QStringLiteral("ZR_Ver");
    t.columns = {integer(QStringLiteral("Ver"), true)};
    return t;
}

TableDef usersList() {
    TableDef t;
    t.database = SchemaDatabase::Main;
    t.name = QStringLiteral("UsersList");
    t.columns = {text(QStringLiteral("UserName"), 50, true),   blob(QStringLiteral("Password")),
                 blob(QStringLiteral("NewPassword")),          text(QStringLiteral("Dezactivat"), 10),
                 memo(QStringLiteral("FiltruObligOferte")),    blob(QStringLiteral("Rights")),
                 blob(QStringLiteral("SetariOrvellWebServer"))};
    // The rights 0..43: a non-empty text grants the right.
    for (int i = 0; i <= 43; ++i)
        t.columns.append(flag(QStringLiteral("R%1").arg(i)));
    t.primaryKey = {QStringLiteral("UserName")};
    return t;
}

TableDef clienti() {
    TableDef t;
    t.database = SchemaDatabase::Main;
    t.name = QStringLiteral("Clienti");
    // Cod is a plain integer and not an auto-increment, so whoever inserts a client must supply
    // the number. IDUnicClient has the same width of 40 as in the orders table, so values can be
    // matched between the two without being cut.
    t.columns = {integer(QStringLiteral("Cod"), true), text(QStringLiteral("IDUnicClient"), 40),
                 text(QStringLiteral("Nume"), 100),    text(QStringLiteral("Strada"), 200),
                 text(QStringLiteral("Oras"), 100),    text(QStringLiteral("Tara"), 100),
                 text(QStringLiteral("Telefon"), 50),  text(QStringLiteral("Email"), 100)};
    t.primaryKey = {QStringLiteral("Cod")};
    // Not unique, so the table itself accepts several clients with the same IDUnicClient, or with
    // none; the index only speeds up the search.
    t.indexes = {index(QStringLiteral("IX_IDUnicClient"), {QStringLiteral("IDUnicClient")})};
    return t;
}

// The design program's orders of one year.
TableDef oferte() {
    TableDef t;
    t.database = SchemaDatabase::Main;
    t.name = QStringLiteral("Oferte");
    // One description serves every year: physicalName gives Oferte_2024 for 2024. Keys and unique
    // indexes therefore hold within one year's table and not across years.
    t.naming = TableNaming::Yearly;
    t.columns = {text(QStringLiteral("IDUnicOferta"), 40, true)};
    // Columns of the same type and width are added from name lists. The group a name stands in
    // decides its type, so moving a name to another loop changes the column, and a name left in
    // two loops is refused by checkSchema.
    for (const char* c : {"NumeFisier", "Nume", "Dealer", "SerieProfile", "Culoare", "CuloareAplInt",
                          "CuloareAplExt", "CuloareAplFlt", "CuloarePlcExt", "OrasLivrare", "TaraLivrare"})
        t.columns.append(text(QLatin1String(c), 100));
    for (const char* c :
         {"CreatDe", "InregistratDe", "TrimisDe", "TrecutInProdDe", "DeschisDe", "CodIntern", "CodIntern2",
          "CodPunctOfertare", "DZ_Cod", "CP_Cod", "FT_Cod", "Div1_Cod", "Label_Cod"})
        t.columns.append(text(QLatin1String(c), 50));
    t.columns.append(text(QStringLiteral("IDUnicClient"), 40));
    t.columns.append(text(QStringLiteral("StradaLivrare"), 200));
    t.columns.append(text(QStringLiteral("CodPostalLivrare"), 20));
    t.columns.append(text(QStringLiteral("NrDispLivrare"), 255));
    for (const char* c : {"CodUnicOferta", "CodClient", "NrOferta", "CreatIn", "TotalFerestreUsi",
                          "TotalRame", "NrFisiereCNC"})
        t.columns.append(integer(QLatin1String(c)));
    for (const char* c : {"DataCreare", "DataInregistrare", "DataModificare", "DataLivrare", "DataMontaj",
                          "DataComandaFerma", "DataAprobatTehnic", "DataTrecutInProd"})
        t.columns.append(dateTime(QLatin1String(c)));
    // These go through sw and not flag: they are texts of up to 10 characters, where any non-empty
    // value means on. Reading code must test for emptiness and not compare with one fixed letter.
    for (const char* c :
         {"ComandaFerma", "AprobatTehnic", "TrecutInProductie", "AreFormeNereg", "AreFeronerieDeUsa"})
        t.columns.append(sw(QLatin1String(c)));
    for (const char* c :
         {"Obs", "GrupeAccesorii", "FurnizoriFeronerie", "GrupeFeronerie", "SeturiFeronerie", "TipuriMontaj",
          "TipuriFerestre", "OptiuniSelectabile", "CoduriUniceComanda", "CoduriCicluProd"})
        t.columns.append(memo(QLatin1String(c)));
    t.columns.append(real(QStringLiteral("TotalSuprafata")));
    // The price is an exact decimal while the surface above is floating point, so sums of prices
    // do not gather rounding errors.
    t.columns.append(decimal(QStringLiteral("TotalPret"), 15, 2));
    t.primaryKey = {QStringLiteral("IDUnicOferta")};
    // Both searches are by integer columns that may repeat or be null, so neither index is unique;
    // the identity of an order rests on the text key alone.
    t.indexes = {index(QStringLiteral("IX_CreatIn"), {QStringLiteral("CreatIn")}),
                 index(QStringLiteral("IX_CodUnicOferta"), {QStringLiteral("CodUnicOferta")})};
    return t;
}

TableDef posturi() {
    // The database is not set here, nor in the other builders that leave it out, so these tables
    // take the default of TableDef. Changing that default would move all of them at once.
    TableDef t;
    t.name = QStringLiteral("Posturi");
    t.columns = {integer(QStringLiteral("Cod"), true),   text(QStringLiteral("Nume"), 100),
                 integer(QStringLiteral("Culoare")),     memo(QStringLiteral("CoduriManopere")),
                 real(QStringLiteral("MinuteManopera")), memo(QStringLiteral("FiltruCitiri"))};
    // Despite their prefix these are texts of 255 characters, not integers, so code that needs
    // numbers from them has to convert and cope with empty text.
    for (const char* c : {"NrDocFer", "NrDocAcc", "NrDocTerm", "NrTextFer", "NrTextAcc", "NrIntreb",
                          "NrTextPr", "NrImgPr", "NrTabPr"})
        t.columns.append(text(QLatin1String(c), 255));
    for (const char* c : {"CoduriTabPr", "DocFerBorder", "DocAccBorder", "DocTermBorder"})
        t.columns.append(memo(QLatin1String(c)));
    t.columns.append(blob(QStringLiteral("cdsTexteSup")));
    t.columns.append(memo(QStringLiteral("UtilizatoriPermisi")));
    for (const char* c : {"BlocarePeUtilizator", "BifeazaCicluProd", "BifeazaFerSauAccPerComanda",
                          "BlocareRescanare", "BifeazaInOptimizare", "LocatiiCcvInFormText",
                          "LocatiiBndStulpInFormText", "FaraCantitate0InTabel"})
        t.columns.append(sw(QLatin1String(c)));
    t.columns.append(integer(QStringLiteral("MinuteLogout")));
    for (const char* c : {"TextLabel1", "TextLabel2", "TextLabel3"})
        t.columns.append(memo(QLatin1String(c)));
    for (const char* c : {"TipLimbajImpr1", "TipLimbajImpr2", "TipLimbajImpr3"})
        t.columns.append(text(QLatin1String(c), 20));
    t.columns.append(integer(QStringLiteral("TipCitiri")));
    t.columns.append(integer(QStringLiteral("TipCitiri2")));
    t.columns.append(memo(QStringLiteral("TexteDefect")));
    t.primaryKey = {QStringLiteral("Cod")};
    return t;
}

TableDef utilizatori() {
    TableDef t;
    t.name = QStringLiteral("Utilizatori");
    // ID is supplied by the inserting code, as it is not an auto-increment. The key is the number,
    // so UserName may repeat or be null here, unlike in UsersList where the name itself is the
    // key.
    t.columns = {integer(QStringLiteral("ID"), true),
                 text(QStringLiteral("UserName"), 50),
                 text(QStringLiteral("Nume"), 100),
                 text(QStringLiteral("Parola"), 50),
                 text(QStringLiteral("PrefixLogin"), 20),
                 sw(QStringLiteral("AnulareCitireProprie")),
                 sw(QStringLiteral("AnulareDoarDefectPropriu")),
                 sw(QStringLiteral("CorectareDoarDefectPropriu")),
                 memo(QStringLiteral("CampuriModifCentrComenzi")),
                 memo(QStringLiteral("CampuriModifCentrCicluri"))};
    t.primaryKey = {QStringLiteral("ID")};
    t.indexes = {index(QStringLiteral("IX_UserName"), {QStringLiteral("UserName")})};
    return t;
}

TableDef dispLivrare() {
    TableDef t;
    t.name = QStringLiteral("DispLivrare");
    // Numar is not null and carries the unique index below, which together identify a row although
    // no primary key is declared. The number is chosen by the caller, which is why two sessions
    // can arrive at the same one.
    t.columns = {integer(QStringLiteral("Numar"), true),   dateTime(QStringLiteral("Creat")),
                 integer(QStringLiteral("CreatIn")),       text(QStringLiteral("CreatDe"), 50),
                 integer(QStringLiteral("Grupa")),         dateTime(QStringLiteral("Livrat")),
                 text(QStringLiteral("CodTransport"), 50), sw(QStringLiteral("AddFromDevice")),
                 memo(QStringLiteral("Observatii"))};
    // Two sessions creating the same disposition: the second insert fails on this key.
    t.indexes = {uniqueIndex(QStringLiteral("UX_Numar"), {QStringLiteral("Numar")}),
                 index(QStringLiteral("IX_Grupa"), {QStringLiteral("Grupa")})};
    return t;
}

// The three tables of one kind of summary list: list numbers, rows, field definitions.
QList<TableDef> summaryTables(const QString& base, const QString& keyField) {
    // With base CentrComenzi the three names are CentrComenzi_Numar, CentrComenzi and
    // CentrComenzi_Campuri. The list number is generated in the first table and repeated as a
    // plain integer in the second; the description holds no foreign key, so deleting a list does
    // not remove its rows by itself.
    TableDef numere;
    numere.name = base + QStringLiteral("_Numar");
    numere.columns = {autoInc(QStringLiteral("Numar")), dateTime(QStringLiteral("DataExecutie")),
                      text(QStringLiteral("ID"), 50),   dateTime(QStringLiteral("UltimulRefresh")),
                      memo(QStringLiteral("Obs")),      memo(QStringLiteral("Obs2"))};
    numere.primaryKey = {QStringLiteral("Numar")};
    numere.indexes = {index(QStringLiteral("IX_ID"), {QStringLiteral("ID")})};

    TableDef randuri;
    randuri.name = base;
    randuri.columns = {integer(QStringLiteral("Numar"), true), integer(keyField, true),
                       integer(QStringLiteral("Ordine"))};
    // Only the lists of orders carry these two columns. The test is an exact, case-sensitive match
    // on the key name passed by buildTables, so renaming that key there without changing it here
    // would drop both columns without an error.
    if (keyField == QLatin1String("CodUnicComanda")) {
        randuri.columns.append(integer(QStringLiteral("CodUnicOferta")));
        randuri.columns.append(text(QStringLiteral("NumeFisier"), 100));
    }
    // A code may stand in many lists but once in each: (7, 100) and (8, 100) can coexist, a second
    // (7, 100) is refused. The second index serves the opposite question, which lists hold a given
    // code, since the first one starts with the list number.
    randuri.indexes = {uniqueIndex(QStringLiteral("UX_NumarCod"), {QStringLiteral("Numar"), keyField}),
                       index(QStringLiteral("IX_Cod"), {keyField})};

    TableDef campuri;
    campuri.name = base + QStringLiteral("_Campuri");
    // Each row defines one field, its type and length in Tip and Lungime. Nume is the key, so a
    // field can be defined only once for each kind of list.
    campuri.columns = {integer(QStringLiteral("Ordine")),
                       text(QStringLiteral("Nume"), 64, true),
                       text(QStringLiteral("Tip"), 20),
                       integer(QStringLiteral("Lungime")),
                       text(QStringLiteral("Contor_TabelSursa"), 20),
                       text(QStringLiteral("Contor_Tip"), 30),
                       integer(QStringLiteral("Contor_NrPost")),
                       memo(QStringLiteral("Contor_Filtru")),
                       sw(QStringLiteral("RetineCineAModificat"))};
    campuri.primaryKey = {QStringLiteral("Nume")};
    return {numere, randuri, campuri};
}

// Columns shared by the web-station and mobile configurations.
TableDef configTable(const QString& name) {
    // Holds the head of the table only; configClient and configPendar take the returned value and
    // append their own columns, so a column added here appears in both.
    TableDef t;
    t.name = name;
    t.columns = {text(QStringLiteral("Cod"), 20, true), text(QStringLiteral("Denumire"), 100),
                 sw(QStringLiteral("ExVizualizare")), integer(QStringLiteral("Post"))};
    t.primaryKey = {QStringLiteral("Cod")};
    return t;
}

TableDef configClient() {
    TableDef t = configTable(QStringLiteral("ConfigClient"));
    // Appended with += because assigning would throw away the columns from configTable, including
    // Cod, and checkSchema would then report the missing key column.
    t.columns += {memo(QStringLiteral("Forma")),
                  integer(QStringLiteral("BufferFerIntrePosturi_NrPost")),
                  text(QStringLiteral("BufferFerIntrePosturi_Statie"), 20),
                  text(QStringLiteral("PrefixModifText20"), 100),
                  text(QStringLiteral("FisierSunetOK"), 255),
                  sw(QStringLiteral("DoiUtilizatoriSimultan")),
                  memo(QStringLiteral("Urmarire_PosturiFinalFer")),
                  memo(QStringLiteral("Urmarire_PosturiFinalAcc"))};
    for (const char* c : {"Urmarire_ListaOf", "Urmarire_ListaDesenFer", "Urmarire_DetaliiFer",
                          "Urmarire_ListaAcc", "RaportOpti_RaportSecundar"})
        t.columns.append(sw(QLatin1String(c)));
    return t;
}

TableDef configPendar() {
    TableDef t = configTable(QStringLiteral("ConfigPendar"));
    // Each switch is a separate column, so a new one means a new name in this list and a new
    // column in the table.
    for (const char* c : {"InregLocatie", "InregLocatieCadru", "InregLocatieProfil", "CrearePachet",
                          "ContinutPachet", "LivrareDupaNumar", "LivrareDupaGrupa", "LocatiiComanda",
                          "GestiuneResturiDinOpti", "LocatiiTocCcv"})
        t.columns.append(sw(QLatin1String(c)));
    return t;
}

TableDef intrebariFormular() {
    TableDef t;
    t.name = QStringLiteral("IntrebariFormular");
    t.columns = {integer(QStringLiteral("Numar"), true), memo(QStringLiteral("Intrebare")),
                 memo(QStringLiteral("Raspunsuri"))};
    t.primaryKey = {QStringLiteral("Numar")};
    return t;
}

TableDef exportWndCode() {
    TableDef t;
    t.name = QStringLiteral("ExportWndCode");
    // The row has its own generated key, so the same element may be recorded several times.
    // AnOferta keeps the year because the orders are split into yearly tables and the order id
    // alone does not tell which one to open.
    t.columns = {autoInc(QStringLiteral("ID")), integer(QStringLiteral("AnOferta")),
                 text(QStringLiteral("IDUnicOferta"), 40), integer(QStringLiteral("CodUnicElement"))};
    t.primaryKey = {QStringLiteral("ID")};
    t.indexes = {index(QStringLiteral("IX_Oferta"),
                       {QStringLiteral("IDUnicOferta"), QStringLiteral("CodUnicElement")})};
    return t;
}

TableDef idUnicOferta() {
    TableDef t;
    // The table has the same name as its key column. That is allowed: checkSchema compares table
    // names with each other and column names only within their table.
    t.name = QStringLiteral("IDUnicOferta");
    t.columns = {text(QStringLiteral("IDUnicOferta"), 40, true), integer(QStringLiteral("ExportQVXBrovax"))};
    t.primaryKey = {QStringLiteral("IDUnicOferta")};
    return t;
}

// Width of the user names, workplaces and places written into the element rows. 64 characters
// are 256 bytes in utf8mb4: MariaDB may then keep them off the row's page, without which the
// element tables of 20 and more stations pass its row size limit (8126 bytes).
constexpr int kUserWidth = 64;

void addInts(TableDef& t, std::initializer_list<const char*> names) {
    for (const char* c : names)
        t.columns.append(integer(QLatin1String(c)));
}

// Columns every element table shares: the order and element, the order's file and production
// cycle, the production date, delivery, package and location.
void addElementBase(TableDef& t) {
    t.columns +=
        {text(QStringLiteral("IDUnicOferta"), 40, true), integer(QStringLiteral("CodUnicOferta")),
         integer(QStringLiteral("CodUnicElement"), true), integer(QStringLiteral("PrimulCodUnicElement")),
         text(QStringLiteral("Denumire"), 100), text(QStringLiteral("NumeFisier"), 100),
         integer(QStringLiteral("CodCicluProd")), dateTime(QStringLiteral("Data")),
         text(QStringLiteral("TaraLivrare"), 100), text(QStringLiteral("SerieProfile"), 100),
         text(QStringLiteral("Culoare"), 100), integer(QStringLiteral("NrDispLivrare")),
         text(QStringLiteral("Pachet"), 50), dateTime(QStringLiteral("PachetData")),
         dateTime(QStringLiteral("DataLivrare")), sw(QStringLiteral("LivrarePeFer")),
         // Location, its moment, who set it and the history of earlier places.
         text(QStringLiteral("Locatie"), kUserWidth), dateTime(QStringLiteral("DataLocatie")),
         text(QStringLiteral("Locatie_user"), kUserWidth), text(QStringLiteral("LocatiiTrecute"), 2000),
         // Defect: an element is defective while Defect_user is not empty.
         text(QStringLiteral("Defect_user"), kUserWidth),
         text(QStringLiteral("Defect_user_cancel"), kUserWidth), dateTime(QStringLiteral("Defect_data")),
         text(QStringLiteral("Defect_info"), 255), text(QStringLiteral("Defect_statie"), kUserWidth),
         dateTime(QStringLiteral("Defect_data_ok")), text(QStringLiteral("Defect_user_ok"), kUserWidth)};
}

// The reading columns of stations 1..n, "NO" until read, and an index on each reading moment
// for the counters of today and this month; it holds the other reading columns too, so the
// counters are answered from the index alone.
void addStations(TableDef& t, int stations) {
    // Adds four columns and one index for each station, so 20 stations mean 80 columns and 20
    // indexes on each element table. Numbering starts at 1, and the loop bound was checked earlier
    // by schemaTables.
    for (int n = 1; n <= stations; ++n) {
        const QStringList c = stationColumnNames(n);
        // The positions follow stationColumnNames: for station 3 they are Post3, Post3Secundar,
        // Post3Data and Post3Statie. The two user columns start as "NO", so unread is a text to
        // compare with and not a null, while the date stays null until a reading.
        t.columns += {{c[0], FieldType::WideString, kUserWidth, 0, false, QStringLiteral("NO")},
                      {c[1], FieldType::WideString, kUserWidth, 0, false, QStringLiteral("NO")},
                      dateTime(c[2]),
                      text(c[3], kUserWidth)};
        // The moment comes first because the counters select a range of dates; a different first
        // column would force a scan. The name comes from the date column, such as IX_Post3Data,
        // which keeps it distinct for each station.
        IndexDef ix = index(QStringLiteral("IX_") + c[2], {c[2], c[0], c[1], c[3]});
        // A row not yet read at this station has a null moment and is of no use to a counter by
        // date, so the index asks for such rows to be left out, which keeps it small while most
        // elements are still unread.
        ix.skipNulls = true;
        t.indexes.append(ix);
    }
}

// Every index of an element table is rewritten by each reading (the station's date changes),
// so a table carries only those that some statement searches by: the production cycle (grouped
// readings and cancels, the tracking filter), the production date (windows), packages and
// delivery dispositions (windows, accessories, glazing units), and the windows' order number.
TableDef elementTable(const char* name, int stations, const QStringList& searchedBy) {
    // Gives the callers a table with the base columns, the station columns and their indexes. They
    // must add to the lists with append or +=, never assign, or the station part is lost.
    TableDef t;
    t.name = QLatin1String(name);
    t.naming = TableNaming::Yearly;
    addElementBase(t);
    addStations(t, stations);
    // Each name gives a one-column index called IX_ plus the name, so it must be a column that the
    // finished table has; a misspelt one is caught by checkSchema when buildTables ends.
    for (const QString& c : searchedBy)
        t.indexes.append(index(QStringLiteral("IX_") + c, {c}));
    return t;
}

// Windows and doors of the orders of one year.
TableDef ferestre(int stations) {
    TableDef t = elementTable("ferestre", stations,
                              cols({"CodUnicOferta", "CodCicluProd", "Data", "Pachet", "NrDispLivrare"}));
    // These follow the station columns, so their position in the table moves with the station
    // count. Code should address them by name and not by ordinal.
    t.columns += {text(QStringLiteral("CodBare"), 30), text(QStringLiteral("NumeFisFerestre2"), 64),
                  text(QStringLiteral("WndCode"), 100), text(QStringLiteral("RastelLivrare"), 50)};
    addInts(t, {"CodUnicComanda", "NrFer", "NrBucataFereastra", "NrBucatiTotal", "NrFisiereCNC"});
    // Answers to the questionnaire questions 1..10.
    for (int q = 1; q <= 10; ++q)
        t.columns.append(text(QStringLiteral("Raspuns%1").arg(q), 255));
    // One row per element of an order, so a repeated import of the same element fails instead of
    // counting it twice. The barcode index is not unique and only serves the lookup.
    t.indexes += {uniqueIndex(QStringLiteral("UX_Element"), cols({"IDUnicOferta", "CodUnicElement"})),
                  index(QStringLiteral("IX_CodBare"), {QStringLiteral("CodBare")})};
    return t;
}

TableDef accesorii(int stations) {
    TableDef t = elementTable("accesorii", stations, cols({"CodCicluProd", "Pachet", "NrDispLivrare"}));
    // Columns of the accessory itself. Cantitate is a floating number because an accessory can be
    // measured as well as counted, with the unit beside it in UM.
    t.columns +=
        {text(QStringLiteral("CodBare"), 30), text(QStringLiteral("NumeFisAccesorii2"), 64),
         text(QStringLiteral("Cod"), 50), real(QStringLiteral("Cantitate")), text(QStringLiteral("UM"), 10)};
    // The accessory has its own CodUnicElement from the base columns; this extra integer refers to
    // the window it belongs to.
    addInts(t, {"CodUnicElementFereastra", "NrBucata", "NrBucatiTotal"});
    t.indexes += {uniqueIndex(QStringLiteral("UX_Element"), cols({"IDUnicOferta", "CodUnicElement"})),
                  index(QStringLiteral("IX_CodBare"), {QStringLiteral("CodBare")})};
    return t;
}

// Insulated-glass units: one row per unit, several per window.
TableDef termopane(int stations) {
    TableDef t = elementTable("termopane", stations, cols({"CodCicluProd", "Pachet", "NrDispLivrare"}));
    t.columns += {text(QStringLiteral("CodBare"), 30), text(QStringLiteral("Compozitie"), 100)};
    addInts(t, {"NrTermopan", "Latime", "Inaltime"});
    // The base pair of order and element repeats for the units of a window, so NrTermopan is added
    // to tell them apart and the unique index lies on the barcode instead. For a window with two
    // units the entries differ only in that last column.
    t.indexes += {index(QStringLiteral("IX_Element"), cols({"IDUnicOferta", "CodUnicElement", "NrTermopan"})),
                  uniqueIndex(QStringLiteral("UX_CodBare"), {QStringLiteral("CodBare")})};
    return t;
}

// Frames: the window's frame (NrRama 0) and its sashes (1, 2, ...).
TableDef rame(int stations) {
    // The empty list means no index on the production cycle, package or delivery columns, although
    // the table has them. Searching frames by one of those would scan the year's table.
    TableDef t = elementTable("rame", stations, {});
    addInts(t, {"NrRama", "NrFer", "NrBucataFereastra", "Latime", "Inaltime"});
    t.indexes += {index(QStringLiteral("IX_Element"), cols({"IDUnicOferta", "CodUnicElement", "NrRama"}))};
    return t;
}

// Unique profiles: each cut bar of a window.
TableDef profileUnice(int stations) {
    TableDef t = elementTable("profileunice", stations, cols({"CodCicluProd"}));
    // Like the accessories, a bar has its own element code and points to its window through
    // CodUnicElementFereastra. NrRama follows the numbering of the frames table.
    addInts(t, {"CodUnicElementFereastra", "IDUnicProfil", "NrRama", "NrUnicProfil", "NrFisierCNC",
                "TipProfilSimplu", "TipProfilSimpluDupaUtilizare", "TipProfil"});
    t.columns += {text(QStringLiteral("Cod"), 50), text(QStringLiteral("CodCuloare"), 50),
                  real(QStringLiteral("Lungime")), real(QStringLiteral("Unghi1")),
                  real(QStringLiteral("Unghi2")),  sw(QStringLiteral("ExOpti"))};
    // The first index finds the bars of an element, the second the bars of one cutting file and,
    // inside it, a given profile number. The order matters: a search by NrUnicProfil alone gains
    // nothing from the second one.
    t.indexes +=
        {index(QStringLiteral("IX_Element"), cols({"IDUnicOferta", "CodUnicElement", "IDUnicProfil"})),
         index(QStringLiteral("IX_FisierCNC"), cols({"NrFisierCNC", "NrUnicProfil"}))};
    return t;
}

// The barcodes of the bars: every scanned element code is looked up here first.
TableDef profile() {
    TableDef t;
    t.name = QStringLiteral("profile");
    t.naming = TableNaming::Yearly;
    // Built without addElementBase and addStations, so the lookup table stays narrow and holds no
    // station columns. From the row found, the order, element and profile numbers lead to the
    // element tables.
    t.columns = {text(QStringLiteral("IDUnicOferta"), 40, true), integer(QStringLiteral("CodUnicElement"))};
    addInts(t, {"NrRama", "NrFisierCNC", "NrOpti", "NrUnicProfil", "IDUnicProfil"});
    t.columns += {text(QStringLiteral("CodBare"), 30, true), text(QStringLiteral("NumeFisProfile2"), 64),
                  text(QStringLiteral("Cod"), 50), real(QStringLiteral("Lungime"))};
    // The scan's lookup: an index seek on the code.
    t.indexes = {index(QStringLiteral("IX_CodBare"), {QStringLiteral("CodBare")}),
                 index(QStringLiteral("IX_Element"), cols({"IDUnicOferta", "CodUnicElement"}))};
    return t;
}

// Weekly documents of the bars: texts, pictures, station tables and glazing documents.
TableDef profile2() {
    TableDef t;
    // One row per barcode in each weekly table, with 31 document columns: 12 texts, 4 pictures, 10
    // tables and 5 documents. The numbered names start at 1. The unique index works within one
    // week, so the same code can still have a row in another week's table.
    t.name = QStringLiteral("profile2");
    t.naming = TableNaming::Weekly;
    t.columns = {text(QStringLiteral("CodBare"), 30, true)};
    for (int i = 1; i <= 12; ++i)
        t.columns.append(memo(QStringLiteral("Text%1").arg(i)));
    for (int i = 1; i <= 4; ++i)
        t.columns.append(blob(QStringLiteral("Img%1").arg(i)));
    for (int i = 1; i <= 10; ++i)
        t.columns.append(blob(QStringLiteral("Tab%1").arg(i)));
    for (int i = 1; i <= 5; ++i)
        t.columns.append(blob(QStringLiteral("Doc%1").arg(i)));
    t.indexes = {uniqueIndex(QStringLiteral("UX_CodBare"), {QStringLiteral("CodBare")})};
    return t;
}

// Weekly documents of the windows (and, with fewer texts, of the accessories).
TableDef documents2(const char* name, int texts) {
    // The text count is the only difference in layout: ferestre2 gets Text1 to Text20, accesorii2
    // Text1 to Text10, so code shared by both must not ask for a text above 10 without checking
    // the table.
    TableDef t;
    t.name = QLatin1String(name);
    t.naming = TableNaming::Weekly;
    t.columns = {text(QStringLiteral("IDUnicOferta"), 40, true),
                 integer(QStringLiteral("CodUnicElement"), true), blob(QStringLiteral("Img1"))};
    for (int i = 1; i <= 5; ++i)
        t.columns.append(blob(QStringLiteral("Doc%1").arg(i)));
    for (int i = 1; i <= texts; ++i)
        t.columns.append(memo(QStringLiteral("Text%1").arg(i)));
    t.indexes = {uniqueIndex(QStringLiteral("UX_Element"), cols({"IDUnicOferta", "CodUnicElement"}))};
    return t;
}

// Labour and material per element, for the counters by hours and by price.
TableDef consumElement() {
    TableDef t;
    t.name = QStringLiteral("consumelement");
    t.naming = TableNaming::Yearly;
    // Rows are per material or operation of an element, so neither the order nor the element is
    // unique and no key is declared. The rows of an element are reached through
    // PrimulCodUnicElement, a column the element tables have too.
    t.columns = {text(QStringLiteral("IDUnicOferta"), 40, true)};
    addInts(t, {"PrimulCodUnicElement", "NrRama", "IDUnicProfil", "NrTermopan"});
    t.columns += {text(QStringLiteral("Cod_Mag"), 50),
                  text(QStringLiteral("Denumire"), 100),
                  real(QStringLiteral("MinuteNormareTotal")),
                  integer(QStringLiteral("NrBucTotalElement")),
                  real(QStringLiteral("PretCuTaxe")),
                  real(QStringLiteral("Cantitate")),
                  text(QStringLiteral("UM"), 10)};
    t.indexes = {index(QStringLiteral("IX_Element"), cols({"IDUnicOferta", "PrimulCodUnicElement"})),
                 index(QStringLiteral("IX_CodMag"), {QStringLiteral("Cod_Mag")})};
    return t;
}

// One row per event: readings, cancellations, defects, logins, deliveries.
TableDef logTable() {
    TableDef t;
    t.name = QStringLiteral("log");
    t.naming = TableNaming::Yearly;
    // Each yearly table numbers its own rows, so an ID identifies an event only together with the
    // year. The texts have fixed widths up to 1000 characters, so longer messages must be cut
    // before the insert.
    t.columns = {autoInc(QStringLiteral("ID")),
                 dateTime(QStringLiteral("Data")),
                 text(QStringLiteral("AppName"), 100),
                 text(QStringLiteral("UserName"), kUserWidth),
                 text(QStringLiteral("UserNameSecundar"), kUserWidth),
                 integer(QStringLiteral("CodUnicOferta")),
                 text(QStringLiteral("IDUnicOferta"), 40),
                 text(QStringLiteral("Obiect"), 255),
                 text(QStringLiteral("CodBare"), 20),
                 text(QStringLiteral("Actiune"), 50),
                 text(QStringLiteral("Msg"), 1000),
                 text(QStringLiteral("MsgColor"), 20),
                 integer(QStringLiteral("MemoryUsedKB")),
                 text(QStringLiteral("Text"), 1000),
                 bigInt(QStringLiteral("ProcessId")),
                 text(QStringLiteral("ComputerName"), 50),
                 text(QStringLiteral("Statie"), kUserWidth),
                 text(QStringLiteral("Locatie"), kUserWidth),
                 integer(QStringLiteral("Post"))};
    t.primaryKey = {QStringLiteral("ID")};
    // The two ways of reading the log: a span of time, or the history of one order. Other filters,
    // such as user or station, should be combined with a date range to avoid a full scan.
    t.indexes = {index(QStringLiteral("IX_Data"), {QStringLiteral("Data")}),
                 index(QStringLiteral("IX_IDUnicOferta"), {QStringLiteral("IDUnicOferta")})};
    return t;
}

TableDef transporturi() {
    TableDef t;
    t.name = QStringLiteral("Transporturi");
    // The key is a text of 50 characters, the same width as CodTransport in DispLivrare, so a
    // disposition can name its transport. No foreign key enforces the match.
    t.columns = {text(QStringLiteral("CodTransport"), 50, true),
                 text(QStringLiteral("Denumire"), 100),
                 text(QStringLiteral("NrAuto"), 20),
                 text(QStringLiteral("Sofer"), 100),
                 dateTime(QStringLiteral("Data")),
                 memo(QStringLiteral("Observatii"))};
    t.primaryKey = {QStringLiteral("CodTransport")};
    return t;
}

// The design program's second orders table of a year (its existence marks a year as offered).
TableDef oferte2() {
    TableDef t;
    t.database = SchemaDatabase::Main;
    t.name = QStringLiteral("Oferte2");
    t.naming = TableNaming::Yearly;
    // The key has the same name and width as in Oferte, which lets the two tables of a year be
    // joined row by row.
    t.columns = {text(QStringLiteral("IDUnicOferta"), 40, true), memo(QStringLiteral("DateSuplimentare"))};
    t.primaryKey = {QStringLiteral("IDUnicOferta")};
    return t;
}

// Optimisations of one month: the cutting documents and reports of the cutting files.
TableDef optimizari() {
    TableDef t;
    t.database = SchemaDatabase::Main;
    t.name = QStringLiteral("Optimizari");
    // The period given to physicalName is the month here: NrOpti is unique within
    // Optimizari_2024_03 but may occur again in another month.
    t.naming = TableNaming::Monthly;
    t.columns = {integer(QStringLiteral("NrOpti"), true),  integer(QStringLiteral("NrFisierCNC")),
                 dateTime(QStringLiteral("DataCreare")),   blob(QStringLiteral("Opti")),
                 blob(QStringLiteral("Opti_NDR")),         blob(QStringLiteral("Opti2_PDF")),
                 text(QStringLiteral("ResturiSterse"), 10)};
    t.primaryKey = {QStringLiteral("NrOpti")};
    t.indexes = {index(QStringLiteral("IX_NrFisierCNC"), {QStringLiteral("NrFisierCNC")})};
    return t;
}

// The profile a leftover or a stock row is of: series, code, colour and name.
QList<ColumnDef> profilStoc() {
    // Shared by ResturiOpti and the stock tables so that a leftover keeps the same nine columns
    // and widths when it passes into stock. A change here changes all of those tables.
    return {text(QStringLiteral("SerieProfile"), 50), text(QStringLiteral("Cod"), 50),
            text(QStringLiteral("Culoare"), 100),     text(QStringLiteral("CulBaza"), 50),
            text(QStringLiteral("CulAplInt"), 50),    text(QStringLiteral("CulAplExt"), 50),
            text(QStringLiteral("CulAplFlt"), 50),    text(QStringLiteral("SufixCod"), 20),
            text(QStringLiteral("Denumire"), 100)};
}

// Leftovers the optimisations produced, with the stock and drawer group each goes into.
TableDef resturiOpti() {
    TableDef t;
    t.database = SchemaDatabase::Main;
    t.name = QStringLiteral("ResturiOpti");
    t.columns = {integer(QStringLiteral("IDRest"), true), integer(QStringLiteral("NrStocImplicit")),
                 text(QStringLiteral("GrupaSertarRest"), 50)};
    // The type is written out before the braces because the << operator does not accept a bare
    // braced list.
    t.columns << profilStoc()
              << QList<ColumnDef>{integer(QStringLiteral("Lung")), integer(QStringLiteral("CodCicluProd")),
                                  integer(QStringLiteral("NrFisierCNC"))};
    t.primaryKey = {QStringLiteral("IDRest")};
    return t;
}

// Drawer groups of the leftovers and how many pieces a drawer of each takes.
TableDef grupeSertarRest() {
    TableDef t;
    t.database = SchemaDatabase::Main;
    t.name = QStringLiteral("GrupeSertarRest");
    // Grupa has the width of GrupaSertarRest in the leftover and stock tables, which name the
    // group by this text. ProfilePerSertar may be null, so code that divides by it or compares
    // with it must handle that.
    t.columns = {text(QStringLiteral("Grupa"), 50, true), integer(QStringLiteral("ProfilePerSertar"))};
    t.primaryKey = {QStringLiteral("Grupa")};
    return t;
}

// A profile stock: full bars (Bara not empty) and leftovers in the drawers of their group.
TableDef stocProfile(int numar) {
    TableDef t;
    t.database = SchemaDatabase::Main;
    // The number is padded to two digits: 0 gives StocProfile00, 1 gives StocProfile01.
    // buildTables describes just these two, so a further stock needs another call there.
    t.name = QStringLiteral("StocProfile%1").arg(numar, 2, 10, QLatin1Char('0'));
    // The row key is generated, apart from IDRest, which belongs to the leftover and is nullable
    // because full bars share this table with leftovers.
    t.columns = {autoInc(QStringLiteral("ID")),         integer(QStringLiteral("IDRest")),
                 integer(QStringLiteral("SertarRest")), text(QStringLiteral("GrupaSertarRest"), 50),
                 integer(QStringLiteral("Lung")),       text(QStringLiteral("RestFolosit"), 10),
                 integer(QStringLiteral("NrBucati")),   text(QStringLiteral("Bara"), 10)};
    t.columns << profilStoc()
              << QList<ColumnDef>{dateTime(QStringLiteral("DataCreare")),
                                  integer(QStringLiteral("CodCicluProdSertarRest")),
                                  integer(QStringLiteral("NrFisierCNCSertarRest"))};
    t.primaryKey = {QStringLiteral("ID")};
    // The drawer choice reads a group's drawers; a scanned leftover is looked up by its id.
    t.indexes = {index(QStringLiteral("IX_GrupaSertar"), cols({"GrupaSertarRest", "SertarRest"})),
                 index(QStringLiteral("IX_IDRest"), cols({"IDRest"}))};
    return t;
}

// Extra order fields the administrator defines, with their visibility per list and user.
TableDef campuriSupOfCom() {
    TableDef t;
    t.database = SchemaDatabase::Main;
    t.name = QStringLiteral("CampuriSupOfCom");
    // Nume is the key and has the width of the field names in the summary list definitions. The
    // definition describes a field only; it does not add a column to the orders description built
    // here.
    t.columns = {text(QStringLiteral("Nume"), 64, true),
                 text(QStringLiteral("Tip"), 20),
                 integer(QStringLiteral("Lungime")),
                 sw(QStringLiteral("VizibilInOferte")),
                 sw(QStringLiteral("VizibilInComenzi")),
                 sw(QStringLiteral("VizibilInComenziEx")),
                 memo(QStringLiteral("UtilizatoriVizualizare"))};
    t.primaryKey = {QStringLiteral("Nume")};
    return t;
}

QList<TableDef> buildTables(int stations) {
    // The order of the list is what callers see when they walk schemaTables, and it decides which
    // table findTable returns for a name present in both databases.
    QList<TableDef> t;
    t << usersList() << settingsTable(SchemaDatabase::Main, QStringLiteral("SetariDateLoc")) << clienti()
      << versionTable(SchemaDatabase::Main) << oferte() << oferte2() << optimizari() << campuriSupOfCom();
    t << resturiOpti() << grupeSertarRest() << stocProfile(0) << stocProfile(1);
    t << versionTable(SchemaDatabase::Product) << posturi() << utilizatori()
      << settingsTable(SchemaDatabase::Product, QStringLiteral("SetariZROrvell")) << dispLivrare();
    // The second argument becomes a column name and selects the extra columns inside
    // summaryTables, so its spelling must match the test there.
    t << summaryTables(QStringLiteral("CentrComenzi"), QStringLiteral("CodUnicComanda"));
    t << summaryTables(QStringLiteral("CentrCicluriProd"), QStringLiteral("CodCicluProd"));
    t << configClient() << configPendar() << intrebariFormular() << exportWndCode() << idUnicOferta()
      << transporturi();
    t << ferestre(stations) << documents2("ferestre2", 20) << accesorii(stations)
      << documents2("accesorii2", 10) << termopane(stations) << profile() << profile2() << rame(stations)
      << profileUnice(stations) << consumElement() << logTable();
    // Checked after everything is added, so a mistake in any builder throws here, before the list
    // can reach the cache or a caller.
    checkSchema(t);
    return t;
}

bool containsIgnoringCase(const QStringList& list, const QString& name) {
    for (const QString& s : list)
        if (s.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

// Returns a pointer into this table's own column list, or null when the name is unknown. The
// pointer stops being valid when the list is changed or the table destroyed, so builders should
// not hold it while appending.
const ColumnDef* TableDef::column(const QString& columnName) const {
    for (const ColumnDef& c : columns)
        if (c.name.compare(columnName, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// Zero, negative and too large counts are refused with an exception before anything is built. The
// upper limit also bounds the number of lists the cache can hold.
void checkStationCount(int stationCount) {
    if (stationCount < 1 || stationCount > kMaxStationCount)
        throw EDoNotSendException(
            QStringLiteral("The number of stations must be from 1 to %1").arg(kMaxStationCount));
}

// The order of the four names is a contract: user, second user, moment, workplace. addStations
// picks them by position to choose types and index columns. The number is not padded, so station 1
// gives Post1 and station 12 gives Post12.
QStringList stationColumnNames(int station) {
    const QString p = QStringLiteral("Post%1").arg(station);
    return {p, p + QStringLiteral("Secundar"), p + QStringLiteral("Data"), p + QStringLiteral("Statie")};
}

const QList<TableDef>& schemaTables(int stationCount) {
    checkStationCount(stationCount);
    // One description per station count, built once and kept (the references stay valid).
    static QMutex mutex;
    // Lists for several counts can live side by side, since a reference handed out earlier must
    // survive when another count is added. Entries are therefore never removed or changed.
    static std::map<int, QList<TableDef>> built; // map nodes never move
    // The lock is held during the whole build, so two threads asking for a new count do not build
    // it twice. The mutex is not recursive: nothing called from buildTables may call schemaTables
    // or findTable, or the thread would wait for itself.
    const QMutexLocker lock(&mutex);
    auto it = built.find(stationCount);
    if (it == built.end())
        it = built.emplace(stationCount, buildTables(stationCount)).first;
    return it->second;
}

// Takes the base name, such as "oferte", without year or week; "Oferte_2024" is not found. The
// result is null for an unknown name, and a bad station count throws. For ZR_Ver, which both
// databases have, the Main description is returned, being first in the list. The pointer leads
// into the cached list and stays valid.
const TableDef* findTable(const QString& name, int stationCount) {
    for (const TableDef& t : schemaTables(stationCount))
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

// Year 2024 and period 5 give Oferte_2024 for a yearly table and profile2_2024_05 for a weekly
// one; other tables keep their plain name and ignore both numbers. The padding makes names sort by
// time. The numbers are not checked, and for weekly tables the year must be the one isoWeekOf
// returns.
QString physicalName(const TableDef& table, int year, int period) {
    const QString y = QStringLiteral("_%1").arg(year, 4, 10, QLatin1Char('0'));
    const QString p = QStringLiteral("_%1").arg(period, 2, 10, QLatin1Char('0'));
    switch (table.naming) {
    case TableNaming::Yearly:
        return table.name + y;
    case TableNaming::Weekly:
    case TableNaming::Monthly:
        return table.name + y + p;
    default:
        return table.name;
    }
}

// The ISO year can differ from the calendar year around New Year: 30 December 2024 lies in week 1
// of 2025, so the result is (2025, 1). Pairing that week with 2024 would lead to the table of a
// week almost a year earlier. An invalid date gives week 0.
QPair<int, int> isoWeekOf(const QDate& date) {
    int weekYear = 0;
    const int week = date.weekNumber(&weekYear);
    return {weekYear, week};
}

void checkSchema(const QList<TableDef>& tables) {
    // Always throws, so the checks below need no return after it and the first mistake found is
    // the only one reported.
    auto fail = [](const QString& what) {
        throw EDoNotSendException(QStringLiteral("Schema description: %1").arg(what));
    };
    QSet<QString> tableNames;
    // One set per database, picked by the enum value, so the values must be 0 and 1. A third
    // database needs a larger array.
    QSet<QString> indexNames[2];
    for (const TableDef& t : tables) {
        VerificaIdentificatorSimplu(t.name);
        // Physical names compared as PostgreSQL and a case-insensitive catalog see them.
        const QString key = QString::number(static_cast<int>(t.database)) + t.name.toLower();
        if (tableNames.contains(key))
            fail(QStringLiteral("table %1 is described twice").arg(t.name));
        tableNames.insert(key);
        if (t.columns.isEmpty())
            fail(QStringLiteral("table %1 has no column").arg(t.name));
        QStringList seen;
        for (const ColumnDef& c : t.columns) {
            VerificaIdentificatorSimplu(c.name);
            // Case is ignored because a server may treat names differing only in case as one
            // column and refuse the table.
            if (containsIgnoringCase(seen, c.name))
                fail(QStringLiteral("column %1.%2 is described twice").arg(t.name, c.name));
            seen.append(c.name);
            // This comparison is exact, unlike the other name checks, so the key must repeat the
            // column's spelling letter for letter. A key of two columns is refused even if it
            // contains the auto-increment one.
            if (c.type == FieldType::AutoInc && (t.primaryKey.size() != 1 || t.primaryKey.front() != c.name))
                fail(QStringLiteral("auto-increment column %1.%2 must be the primary key")
                         .arg(t.name, c.name));
        }
        // Catches a key name misspelt or left behind after a column was renamed, which otherwise
        // would surface only when a server rejects the table.
        for (const QString& k : t.primaryKey)
            if (!t.column(k))
                fail(QStringLiteral("key column %1.%2 does not exist").arg(t.name, k));
        for (const IndexDef& ix : t.indexes) {
            VerificaIdentificatorSimplu(ix.name);
            if (ix.columns.isEmpty())
                fail(QStringLiteral("index %1.%2 has no column").arg(t.name, ix.name));
            for (const QString& c : ix.columns)
                if (!t.column(c))
                    fail(QStringLiteral("index %1.%2 names the missing column %3").arg(t.name, ix.name, c));
            // Index names are per schema on PostgreSQL, hence the table name in the server-side name;
            // the description's own names must at least be unique per table.
            const QString ik = t.name.toLower() + u'.' + ix.name.toLower();
            QSet<QString>& set = indexNames[static_cast<int>(t.database)];
            if (set.contains(ik))
                fail(QStringLiteral("index %1.%2 is described twice").arg(t.name, ix.name));
            set.insert(ik);
        }
    }
}

} // namespace zr::schema
