#pragma once

// The general functions that work on in-memory tables: changing a table's layout while keeping
// its records, copying, the hexadecimal text form that fits a registry value, posting with a
// readable error, and blobs.

#include "foundation/QKClientDataSet.h"
#include "platform/dataset/ClientDataSet.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

namespace zr {

// ---- Copying and layout changes
// dest receives src's data packet; the change log is merged when src logs changes, and dest
// keeps its own change-log switch.
void CopiazaCDS(ClientDataSet& dest, ClientDataSet& src);
// The layout changes keep every record; a value that does not fit its new field leaves that
// field empty. The change log is left merged and off. Indexes that would name a field no
// longer there are dropped; should rebuilding fail, the table is put back as it was.
bool AdaugaCampCDS(ClientDataSet& cds, const QString& FieldName, FieldType DataType, int Size,
                   const QString& InsertAfter, const QVariant& DefaultValue, bool Fill,
                   const QString& IndexFieldNames = QString());
bool RedenumesteCampCDS(ClientDataSet& cds, const QString& OldName, const QString& NewName);
bool SchimbaDimensiuneCampCDS(ClientDataSet& cds, const QString& FieldName, int NewSize);
// With a code page, an ANSI field turned wide gets its text's bytes in that code page, each
// byte taken as the character of the same number.
bool SchimbaTipCampuriCDS(ClientDataSet& cds, const QStringList& FieldNames, int Size, int CodePage,
                          FieldType NewType);
bool StergeCampCDS(ClientDataSet& cds, const QString& FieldName);
// Same field names (A-Z case ignored), sizes and types, in the same order.
bool AceeasiStructuraCDS(const ClientDataSet& A, const ClientDataSet& B);

// ---- Hexadecimal text form
// Upper-case hex of the data packet (or of a ZIP holding it as the entry "CDS"); empty for a
// missing or closed set. The set's change log is merged first.
QString CDSInTextHex(ClientDataSet* cds, bool Zip);
// A new set from such a text (closed when the text holds no packet). Raises EConvertError for
// a character that is no hexadecimal digit and the packet reader's error for no packet.
std::unique_ptr<TQKClientDataSet> CDSDinTextHex(const QString& Text);

using TOnSteps = std::function<void(int Steps)>;
using TOnStep = std::function<void()>;
using TOnRecord = std::function<void(ClientDataSet& Source, ClientDataSet& Dest)>;
// Loads the text into the caller's own table object, so clones and models on it stay valid:
// the same layout takes every row as it stands (index definitions, order and change-log switch
// kept), another layout takes the fields of the same names, record by record.
void IncarcaCDSDinTextHex(ClientDataSet& cds, const QString& Text, const TOnSteps& OnSteps = {},
                          const TOnStep& OnStep = {}, const TOnRecord& OnRecord = {});

// ---- Blobs
// nullptr for an empty blob; a blob that is no packet raises unless IgnoreErrors.
std::unique_ptr<TQKClientDataSet> CDSDinCampBlob(const Field& Blob, bool IgnoreErrors);
// 0 when the blob is empty (the table is emptied), 1 when the table was loaded from it.
int IncarcaCDSDinCampBlob(ClientDataSet& cds, const Field& Blob);
// The blob (of a row being edited) receives the table's packet, its change log merged first.
void SalveazaCDSInCampBlob(ClientDataSet& cds, Field& Blob);
// A field that is not blob-like is still written (or read), and Avertizare tells why it should be.
void ScrieOctetiInCampBlob(Field& Camp, const QByteArray& Octeti, QString& Avertizare);
void CitesteOctetiDinCampBlob(const Field& Camp, QString& Avertizare, QByteArray& Octeti);

// ---- Records
void CopiazaToateInregistrarile(ClientDataSet& Src, ClientDataSet& Dest);
// Extra: name, value, name, value... (a trailing odd element is ignored).
void CopiazaInregistrarea(ClientDataSet& Src, ClientDataSet& Dest, const QVariantList& Extra = {});
// Leaves the set in insert state on the copy, which the caller completes and posts.
void DubleazaInregistrarea(ClientDataSet& cds, const QVariantList& Changes = {});

// ---- Editing
// Posts a set in edit or insert state; the error names the table's file and shows the
// key-violation text in place of the platform's.
void PostDacaEditare(ClientDataSet& ds);
void EditDacaNuEditare(ClientDataSet& ds);
// "Key violation." until a program gives its translation.
QString TextKeyViolation();
void SetTextKeyViolation(const QString& text);

} // namespace zr
