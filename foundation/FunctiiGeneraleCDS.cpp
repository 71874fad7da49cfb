/*
 * Changes the field layout of in-memory datasets, turns them into hexadecimal text or blob bytes
 * and back, and copies, posts and edits their records. A layout change first checks that there is
 * work to do, copies the set with copiaza, describes the new fields in a Reconstructie and gives
 * both to reconstruieste, which creates the set again and refills it from the copy. The text and
 * blob routines pass whole data packets through SaveToBytes and LoadFromBytes, merging the change
 * log where a plain state is wanted. The one state shared between calls is the key violation text,
 * guarded by a mutex and used when PostDacaEditare rewrites an error.
 */
#include "foundation/FunctiiGeneraleCDS.h"

#include "platform/AsciiText.h"
#include "platform/CodePage.h"
#include "platform/Exceptions.h"
#include "platform/Zip.h"

#include <algorithm>
#include <mutex>
#include <optional>

namespace zr {

namespace {

// PostDacaEditare recognises a duplicate key by comparing the whole message with this text, so the
// two must match to the last character.
const QString kKeyViolationPlatforma = QStringLiteral("Key violation.");

// Held for each read and write of textKeyViolation, since a QString must not be read while another
// thread assigns it.
std::mutex mutexKeyViolation;
QString textKeyViolation = kKeyViolationPlatforma;

// Undoes a temporary switch of a set when the scope ends, also on an error.
class RestaureazaSet {
public:
    // Reads both switches before the caller changes them, so the object must be created ahead of
    // the first SetDisableStringTrim or SetLogChanges.
    explicit RestaureazaSet(ClientDataSet& cds)
        : m_cds(cds), m_trim(cds.DisableStringTrim()), m_log(cds.LogChanges()) {
        m_cds.DisableControls();
    }
    // EnableControls comes last: whatever is bound to the set wakes up with the switches already
    // back in place.
    ~RestaureazaSet() {
        m_cds.SetDisableStringTrim(m_trim);
        m_cds.SetLogChanges(m_log);
        m_cds.EnableControls();
    }
    // A copy would run the destructor twice and enable the controls once too often.
    RestaureazaSet(const RestaureazaSet&) = delete;
    RestaureazaSet& operator=(const RestaureazaSet&) = delete;

private:
    ClientDataSet& m_cds;
    bool m_trim;
    bool m_log;
};

// Ties each DisableControls to one EnableControls through scope, so the calls stay balanced when a
// row raises an exception.
class ControaleOprite {
public:
    explicit ControaleOprite(ClientDataSet& cds) : m_cds(cds) { m_cds.DisableControls(); }
    ~ControaleOprite() { m_cds.EnableControls(); }
    ControaleOprite(const ControaleOprite&) = delete;
    ControaleOprite& operator=(const ControaleOprite&) = delete;

private:
    ClientDataSet& m_cds;
};

// True only when each listed field is found; a list without names gives true, so an index
// definition with no DescFields passes.
bool numeleExista(const FieldDefList& defs, const QString& names) {
    for (const QString& name : splitFieldNames(names))
        if (defs.IndexOf(name) < 0)
            return false;
    return true;
}

// How the new layout is filled from the copy: for each new field the copy's column it takes
// its value from (-1: none), and an optional value of its own.
struct Reconstructie {
    FieldDefList defs;
    // Indexed by the column number of the new layout, so it needs exactly one entry for each field
    // of defs, in the same order.
    std::vector<int> sursa;
    // When set, no index definition survives the rebuild; when false, only those whose fields are
    // all present in defs are kept.
    bool stergeIndexuri = false;
    // Returns true when it gave the field its value itself.
    std::function<bool(int col, Field& dest, const ClientDataSet& copie)> valoare;
};

// The shared road of the layout changes: copy, rebuild, copy back. The set is put back as it
// was when anything in between fails, so no record is lost to a refused layout.
void reconstruieste(ClientDataSet& cds, ClientDataSet& copie, const Reconstructie& r) {
    // Must be taken while the set still holds its data: Close follows, and the handler below
    // reloads these bytes if the rebuild fails.
    const QByteArray inainte = cds.SaveToBytes();
    const std::vector<IndexDef> indexuriInainte = cds.IndexDefs();
    const QString ordineInainte = cds.IndexFieldNames();
    const QString indexInainte = cds.IndexName();
    const bool logInainte = cds.LogChanges();
    try {
        cds.Close();
        // An index over a field that is gone would refuse the new layout.
        std::vector<IndexDef> pastrate;
        if (!r.stergeIndexuri)
            for (const IndexDef& def : indexuriInainte)
                if (numeleExista(r.defs, def.Fields) && numeleExista(r.defs, def.DescFields) &&
                    numeleExista(r.defs, def.CaseInsFields))
                    pastrate.push_back(def);
        cds.SetIndexDefs(pastrate);
        // The active index may have just been dropped from the list; its name is cleared so that
        // the set does not ask for an index that no longer exists.
        if (!indexInainte.isEmpty() && std::none_of(pastrate.begin(), pastrate.end(), [&](const IndexDef& d) {
                return sameFieldName(d.Name, indexInainte);
            }))
            cds.SetIndexName(QString());
        // The same care for a sort order given by field names: one missing field is enough to drop
        // the whole order.
        if (!numeleExista(r.defs, ordineInainte))
            cds.SetIndexFieldNames(QString());
        cds.FieldDefs() = r.defs;
        cds.CreateDataSet();
        // The refilled rows are old data, not user changes, so they must not enter the change log.
        cds.SetLogChanges(false);
        // Lives inside the try block, so the controls are enabled again before the handler starts,
        // and on success only after First has set the final position.
        ControaleOprite oprite(cds);
        // The rows go back in the order in which the copy is walked, which is how a sort order set
        // on the copy decides the new physical order.
        copie.First();
        while (!copie.Eof()) {
            cds.Append();
            for (int c = 0; c < cds.FieldCount(); ++c) {
                Field& dest = *cds.Fields(c);
                // A true result means the field is finished, even if it was left null; only
                // otherwise does sursa decide.
                if (r.valoare && r.valoare(c, dest, copie))
                    continue;
                const int s = r.sursa[static_cast<size_t>(c)];
                if (s < 0)
                    continue;
                // A value that the new type or size refuses becomes null, so one bad value does
                // not cancel the whole layout change.
                try {
                    dest.SetValue(copie.Fields(s)->Value());
                } catch (const Exception&) {
                    dest.Clear();
                }
            }
            cds.Post();
            copie.Next();
        }
        cds.First();
    } catch (...) {
        try {
            // A failure can come in the middle of an appended row; that row is dropped before the
            // set is closed.
            if (cds.Active() && cds.State() != DataSetState::Browse)
                cds.Cancel();
            cds.Close();
            if (indexInainte.isEmpty())
                cds.SetIndexFieldNames(ordineInainte);
            else
                cds.SetIndexName(indexInainte);
            cds.LoadFromBytes(inainte);
            cds.SetLogChanges(logInainte);
        } catch (...) {
            // The first error tells what went wrong.
        }
        // Passes on the original exception with its own type, whether or not the restoring worked.
        throw;
    }
}

// The copy of step one: the set's packet, its change log merged when the set logs changes.
void copiaza(ClientDataSet& copie, ClientDataSet& cds) {
    CopiazaCDS(copie, cds);
}

// The size rule of a rebuilt layout: blob-like fields have none.
FieldDef cuRegulaMarimii(FieldDef def) {
    if (isBlobType(def.DataType))
        def.Size = 0;
    return def;
}

// The data packet held in the text, or nothing when it is a ZIP without entries.
std::optional<QByteArray> pachetDinTextHex(const QString& text) {
    // Each two digits make one byte: "4A" gives (4 << 4) | 10 = 74. A single digit left at the end
    // is ignored. The position in the error counts from 1, so "41G2" reports 'G2' at position 3.
    QByteArray payload;
    payload.reserve(text.size() / 2);
    for (qsizetype i = 0; i + 1 < text.size(); i += 2) {
        const int hi = asciiHexDigit(text[i].unicode());
        const int lo = asciiHexDigit(text[i + 1].unicode());
        if (hi < 0 || lo < 0)
            throw EConvertError(QStringLiteral("'%1' is not a valid hexadecimal text (position %2)")
                                    .arg(text.mid(i, 2))
                                    .arg(i + 1));
        payload.append(static_cast<char>((hi << 4) | lo));
    }
    // ZIP data starts with the letters PK, which is how packed and plain text are told apart
    // without a flag. Only the first entry is read, and its name is not checked.
    if (payload.startsWith("PK")) {
        const std::optional<ZipEntry> entry = readFirstZipEntry(payload);
        if (!entry)
            return std::nullopt;
        return entry->data;
    }
    return payload;
}

// The merge comes before the switch goes off, so the logged changes become part of the base rows.
void incarcaPachetCuLogOprit(ClientDataSet& cds, const QByteArray& packet) {
    cds.LoadFromBytes(packet);
    if (cds.LogChanges()) {
        cds.MergeChangeLog();
        cds.SetLogChanges(false);
    }
}

// The list alternates field name and value; a last name without a value is ignored.
void aplicaPerechi(ClientDataSet& cds, const QVariantList& perechi) {
    for (qsizetype i = 0; i + 1 < perechi.size(); i += 2)
        cds.FieldByName(perechi[i].toString())->SetValue(perechi[i + 1]);
}

// Only a TQKClientDataSet has a name to give; for another kind of set the result is empty.
QString numeSet(const ClientDataSet& cds) {
    const auto* qk = dynamic_cast<const TQKClientDataSet*>(&cds);
    return qk ? qk->Name() : QString();
}

QString avertizareBlob(const Field& camp) {
    return QStringLiteral("Pentru a evita problemele campul ") + numeSet(*camp.DataSet()) + u'.' +
           camp.FieldName() + QStringLiteral(" trebuie sa fie binar (blob)!");
}

} // namespace

// ---- Copying and layout changes ----------------------------------------------------------------

void CopiazaCDS(ClientDataSet& dest, ClientDataSet& src) {
    // Read before the load, which may replace the switch. The destination keeps its own setting,
    // and a closed one counts as logging.
    const bool log = dest.Active() ? dest.LogChanges() : true;
    dest.LoadFromBytes(src.SaveToBytes());
    if (src.LogChanges())
        dest.MergeChangeLog();
    dest.SetLogChanges(log);
}

// Returns false and changes nothing when the field exists. The new field is woven into the old
// list: with fields A, B, C and InsertAfter A, the layout is A, new, B, C and sursa is 0, -1, 1,
// 2.
bool AdaugaCampCDS(ClientDataSet& cds, const QString& FieldName, FieldType DataType, int Size,
                   const QString& InsertAfter, const QVariant& DefaultValue, bool Fill,
                   const QString& IndexFieldNames) {
    if (cds.FindField(FieldName))
        return false;
    ClientDataSet copie;
    copiaza(copie, cds);
    // Sorts only the copy, so the rebuilt set receives its rows in this order without getting an
    // index of its own.
    if (!IndexFieldNames.isEmpty())
        copie.SetIndexFieldNames(IndexFieldNames);
    FieldDef nou;
    nou.Name = FieldName;
    nou.DataType = DataType;
    nou.Size = Size > 0 ? Size : 0;
    Reconstructie r;
    const FieldDefList& vechi = copie.FieldDefs();
    const int dupa = vechi.IndexOf(InsertAfter);
    int pozitieNoua = -1;
    for (int i = 0; i < vechi.Count(); ++i) {
        r.defs.Insert(r.defs.Count(), vechi[i]);
        r.sursa.push_back(i);
        if (i == dupa) {
            pozitieNoua = r.defs.Count();
            r.defs.Insert(pozitieNoua, nou);
            r.sursa.push_back(-1);
        }
    }
    // When InsertAfter names no existing field, the new one goes to the end.
    if (pozitieNoua < 0) {
        pozitieNoua = r.defs.Count();
        r.defs.Insert(pozitieNoua, nou);
        r.sursa.push_back(-1);
    }
    // Captures locals by reference, which holds because reconstruieste calls it only before this
    // function returns.
    r.valoare = [&](int col, Field& dest, const ClientDataSet&) {
        if (col != pozitieNoua)
            return false;
        if (Fill) {
            try {
                dest.SetValue(DefaultValue);
            } catch (const Exception&) {
                dest.Clear();
            }
        }
        // The new column is reported as handled even without Fill, so it stays as Append left it.
        return true;
    };
    reconstruieste(cds, copie, r);
    return true;
}

// Refuses when the old name is missing or the new one is taken. Index definitions are dropped, not
// rewritten, because they refer to fields by name.
bool RedenumesteCampCDS(ClientDataSet& cds, const QString& OldName, const QString& NewName) {
    if (!cds.FindField(OldName) || cds.FindField(NewName))
        return false;
    ClientDataSet copie;
    copiaza(copie, cds);
    Reconstructie r;
    r.stergeIndexuri = true;
    const FieldDefList& vechi = copie.FieldDefs();
    const int redenumit = vechi.IndexOf(OldName);
    for (int i = 0; i < vechi.Count(); ++i) {
        FieldDef def = cuRegulaMarimii(vechi[i]);
        if (i == redenumit)
            def.Name = NewName;
        r.defs.Insert(i, def);
        r.sursa.push_back(i);
    }
    reconstruieste(cds, copie, r);
    return true;
}

// A missing field or an unchanged size returns false without a rebuild. Field order is the same,
// so each column takes its value from the same position.
bool SchimbaDimensiuneCampCDS(ClientDataSet& cds, const QString& FieldName, int NewSize) {
    const Field* f = cds.FindField(FieldName);
    if (!f || f->Size() == NewSize)
        return false;
    ClientDataSet copie;
    copiaza(copie, cds);
    Reconstructie r;
    r.stergeIndexuri = true;
    const FieldDefList& vechi = copie.FieldDefs();
    const int schimbat = vechi.IndexOf(FieldName);
    for (int i = 0; i < vechi.Count(); ++i) {
        FieldDef def = cuRegulaMarimii(vechi[i]);
        if (i == schimbat && !isBlobType(def.DataType))
            def.Size = NewSize;
        r.defs.Insert(i, def);
        r.sursa.push_back(i);
    }
    reconstruieste(cds, copie, r);
    return true;
}

bool SchimbaTipCampuriCDS(ClientDataSet& cds, const QStringList& FieldNames, int Size, int CodePage,
                          FieldType NewType) {
    auto listat = [&](const QString& name) {
        for (const QString& n : FieldNames)
            if (sameFieldName(n, name))
                return true;
        return false;
    };
    // Looks for at least one listed field of another type, since a rebuild copies each row and
    // drops the indexes.
    bool deSchimbat = false;
    for (int i = 0; i < cds.FieldCount(); ++i)
        if (listat(cds.Fields(i)->FieldName()) && cds.Fields(i)->DataType() != NewType)
            deSchimbat = true;
    if (!deSchimbat)
        return false;
    // Checked before the copy and the rebuild, so an unknown code page leaves the set untouched.
    // Zero means no conversion.
    if (CodePage != 0 && !isCodePageSupported(CodePage))
        throw EConvertError(QStringLiteral("Unknown code page %1").arg(CodePage));
    ClientDataSet copie;
    copiaza(copie, cds);
    Reconstructie r;
    r.stergeIndexuri = true;
    std::vector<bool> dinAnsi;
    const FieldDefList& vechi = copie.FieldDefs();
    for (int i = 0; i < vechi.Count(); ++i) {
        FieldDef def = vechi[i];
        const FieldType tipVechi = def.DataType;
        const bool schimbat = listat(def.Name) && tipVechi != NewType;
        if (schimbat) {
            def.DataType = NewType;
            // One Size serves all the changed fields; below 1, each keeps its old size, or 0 if
            // the new type is blob-like.
            if (Size >= 1)
                def.Size = Size;
            else
                def = cuRegulaMarimii(def);
        } else {
            def = cuRegulaMarimii(def);
        }
        // Marks the columns the callback below must fill itself; the others go through the plain
        // value copy in reconstruieste.
        dinAnsi.push_back(schimbat && CodePage != 0 && tipVechi == FieldType::String &&
                          NewType == FieldType::WideString);
        r.defs.Insert(i, def);
        r.sursa.push_back(i);
    }
    r.valoare = [&](int col, Field& dest, const ClientDataSet& src) {
        if (!dinAnsi[static_cast<size_t>(col)])
            return false;
        const Field* vechiCamp = src.Fields(col);
        if (vechiCamp->IsNull())
            return true;
        try {
            dest.SetAsString(QString::fromLatin1(stringToCodePage(vechiCamp->AsString(), CodePage)));
        } catch (const Exception&) {
            dest.Clear();
        }
        return true;
    };
    reconstruieste(cds, copie, r);
    return true;
}

bool StergeCampCDS(ClientDataSet& cds, const QString& FieldName) {
    const Field* f = cds.FindField(FieldName);
    if (!f)
        return false;
    // The number is kept because f belongs to the set that is about to be closed and rebuilt.
    const int sters = f->Index();
    ClientDataSet copie;
    copiaza(copie, cds);
    Reconstructie r;
    for (int i = 0; i < copie.FieldCount(); ++i) {
        if (i == sters)
            continue;
        r.defs.Insert(r.defs.Count(), copie.Fields(i)->Def());
        r.sursa.push_back(i);
    }
    // Raised before reconstruieste, so the set still has its field and its records.
    if (r.defs.Count() == 0)
        throw EDataSetError(QStringLiteral("Cannot remove the last field '%1'").arg(FieldName));
    reconstruieste(cds, copie, r);
    return true;
}

// Compares position by position, so the same fields in another order count as a different
// structure. Callers may then copy values by column number.
bool AceeasiStructuraCDS(const ClientDataSet& A, const ClientDataSet& B) {
    if (A.FieldCount() != B.FieldCount())
        return false;
    for (int i = 0; i < A.FieldCount(); ++i) {
        const Field* a = A.Fields(i);
        const Field* b = B.Fields(i);
        if (!sameFieldName(a->FieldName(), b->FieldName()) || a->Size() != b->Size() ||
            a->DataType() != b->DataType())
            return false;
    }
    return true;
}

// ---- Hexadecimal text form ---------------------------------------------------------------------

QString CDSInTextHex(ClientDataSet* cds, bool Zip) {
    if (!cds || !cds->Active())
        return {};
    // Acts on the caller's own set: after this call its logged changes are merged and can no
    // longer be told from the base rows.
    cds->MergeChangeLog();
    QByteArray payload = cds->SaveToBytes();
    if (Zip)
        payload = writeSingleEntryZip(QStringLiteral("CDS"), payload);
    return QString::fromLatin1(payload.toHex().toUpper());
}

// Gives back an object in each case; for an empty text or a ZIP without entries it is a set with
// nothing loaded.
std::unique_ptr<TQKClientDataSet> CDSDinTextHex(const QString& Text) {
    auto cds = std::make_unique<TQKClientDataSet>();
    if (Text.isEmpty())
        return cds;
    if (const std::optional<QByteArray> packet = pachetDinTextHex(Text))
        incarcaPachetCuLogOprit(*cds, *packet);
    return cds;
}

void IncarcaCDSDinTextHex(ClientDataSet& cds, const QString& Text, const TOnSteps& OnSteps,
                          const TOnStep& OnStep, const TOnRecord& OnRecord) {
    // An open set loses its rows but keeps its fields, even when the text turns out to be empty.
    if (cds.Active())
        cds.EmptyDataSet();
    if (Text.isEmpty())
        return;
    const std::optional<QByteArray> packet = pachetDinTextHex(Text);
    if (!packet)
        return;
    // A closed set has no layout to protect, so it simply takes that of the packet.
    if (!cds.Active()) {
        incarcaPachetCuLogOprit(cds, *packet);
        return;
    }
    TQKClientDataSet incarcat;
    incarcaPachetCuLogOprit(incarcat, *packet);

    if (AceeasiStructuraCDS(incarcat, cds)) {
        // Row by row into the same object: clones and models keep seeing this table, and its
        // order, index definitions and change-log switch stay as they are.
        RestaureazaSet restaurare(cds);
        // Without this, spaces at the end of strings could be lost on the way between two sets
        // that should end up equal.
        cds.SetDisableStringTrim(true);
        cds.SetLogChanges(false);
        const int n = incarcat.FieldCount();
        incarcat.First();
        while (!incarcat.Eof()) {
            cds.Append();
            for (int c = 0; c < n; ++c)
                cds.Fields(c)->SetValue(incarcat.Fields(c)->Value());
            cds.Post();
            incarcat.Next();
        }
        cds.First();
        return;
    }

    const int total = incarcat.RecordCount();
    // Announces the number of OnStep calls to come: 1250 records give 2, matching the calls after
    // records 500 and 1000. The callbacks are used only on this path.
    if (OnSteps)
        OnSteps(total / 500);
    // Source and destination column numbers, matched by name once rather than for each record.
    // Fields found on one side only are left out.
    std::vector<std::pair<int, int>> perechi;
    for (int i = 0; i < incarcat.FieldCount(); ++i)
        if (const Field* dest = cds.FindField(incarcat.Fields(i)->FieldName()))
            perechi.emplace_back(i, dest->Index());
    {
        ControaleOprite oprite(cds);
        int numar = 0;
        incarcat.First();
        while (!incarcat.Eof()) {
            cds.Append();
            EditDacaNuEditare(cds);
            for (const auto& [s, d] : perechi)
                cds.Fields(d)->SetValue(incarcat.Fields(s)->Value());
            // Runs before the row is posted, so the callback can still fill or correct fields. If
            // it posts the row itself, PostDacaEditare finds nothing to do.
            if (OnRecord)
                OnRecord(incarcat, cds);
            PostDacaEditare(cds);
            if (++numar % 500 == 0 && OnStep)
                OnStep();
            incarcat.Next();
        }
    }
    // Turns the rows just loaded into base data, so they do not look like pending changes.
    if (cds.LogChanges())
        cds.MergeChangeLog();
    cds.First();
}

// ---- Blobs -------------------------------------------------------------------------------------

std::unique_ptr<TQKClientDataSet> CDSDinCampBlob(const Field& Blob, bool IgnoreErrors) {
    const QByteArray bytes = Blob.AsBytes();
    // A null result means there was no data, which callers must tell apart from a set without
    // records.
    if (bytes.isEmpty())
        return nullptr;
    auto cds = std::make_unique<TQKClientDataSet>();
    try {
        cds->LoadFromBytes(bytes);
        cds->MergeChangeLog();
    } catch (const Exception&) {
        if (IgnoreErrors)
            return nullptr;
        throw;
    }
    return cds;
}

// Returns 1 when a packet was loaded and 0 when the blob was empty; in that case an open set is
// emptied and a closed one stays closed. The change log is not merged here.
int IncarcaCDSDinCampBlob(ClientDataSet& cds, const Field& Blob) {
    const QByteArray bytes = Blob.AsBytes();
    if (bytes.isEmpty()) {
        if (cds.Active())
            cds.EmptyDataSet();
        return 0;
    }
    cds.LoadFromBytes(bytes);
    return 1;
}

void SalveazaCDSInCampBlob(ClientDataSet& cds, Field& Blob) {
    Blob.Clear();
    // Merged before saving, so the blob holds the final rows without their history; the caller's
    // set loses its log too.
    cds.MergeChangeLog();
    Blob.SetAsBytes(cds.SaveToBytes());
}

void ScrieOctetiInCampBlob(Field& Camp, const QByteArray& Octeti, QString& Avertizare) {
    if (isBlobType(Camp.DataType())) {
        Avertizare.clear();
        // No bytes are stored as null, not as an empty value.
        if (Octeti.isEmpty())
            Camp.Clear();
        else
            Camp.SetAsBytes(Octeti);
        return;
    }
    // The warning does not stop the write: a field of another type still receives the bytes.
    Avertizare = avertizareBlob(Camp);
    Camp.SetAsBytes(Octeti);
}

void CitesteOctetiDinCampBlob(const Field& Camp, QString& Avertizare, QByteArray& Octeti) {
    if (isBlobType(Camp.DataType()))
        Avertizare.clear();
    else
        Avertizare = avertizareBlob(Camp);
    Octeti = Camp.AsBytes();
}

// ---- Records -----------------------------------------------------------------------------------

void CopiazaToateInregistrarile(ClientDataSet& Src, ClientDataSet& Dest) {
    // Walks the source from its first record and leaves it at the end; the destination's existing
    // records stay.
    Src.First();
    while (!Src.Eof()) {
        CopiazaInregistrarea(Src, Dest);
        Src.Next();
    }
}

// Fields are matched by name, and those the source lacks stay as Append left them. Extra is
// applied after the copy, so its values win.
void CopiazaInregistrarea(ClientDataSet& Src, ClientDataSet& Dest, const QVariantList& Extra) {
    Dest.Append();
    for (int i = 0; i < Dest.FieldCount(); ++i)
        if (const Field* s = Src.FindField(Dest.Fields(i)->FieldName()))
            Dest.Fields(i)->SetValue(s->Value());
    aplicaPerechi(Dest, Extra);
    Dest.Post();
}

void DubleazaInregistrarea(ClientDataSet& cds, const QVariantList& Changes) {
    // Taken before Changes are applied, so the current record gets the changes and the new one the
    // old values: with a quantity of 5 and a change to 3, the first ends with 3 and the duplicate
    // with 5. The duplicate is left unposted for the caller to adjust and post.
    QVariantList valori;
    for (int i = 0; i < cds.FieldCount(); ++i)
        valori.append(cds.Fields(i)->Value());
    if (!Changes.isEmpty()) {
        cds.Edit();
        aplicaPerechi(cds, Changes);
        cds.Post();
    }
    cds.Append();
    for (int i = 0; i < cds.FieldCount(); ++i)
        cds.Fields(i)->SetValue(valori[i]);
}

// ---- Editing -----------------------------------------------------------------------------------

QString TextKeyViolation() {
    std::lock_guard lock(mutexKeyViolation);
    return textKeyViolation;
}

void SetTextKeyViolation(const QString& text) {
    std::lock_guard lock(mutexKeyViolation);
    textKeyViolation = text;
}

// Does nothing unless a row is being edited or inserted, so it can be called without checking the
// state.
void PostDacaEditare(ClientDataSet& ds) {
    if (!ds.Active() || (ds.State() != DataSetState::Edit && ds.State() != DataSetState::Insert))
        return;
    try {
        ds.Post();
    } catch (const Exception& e) {
        const bool keyViolation = e.message() == kKeyViolationPlatforma;
        const auto* qk = dynamic_cast<const TQKClientDataSet*>(&ds);
        // A set with a cache file name puts it before the message, to show which set failed; the
        // error then becomes an EDataSetError whatever its first type was.
        if (qk && !qk->Cache_FileName().isEmpty())
            throw EDataSetError(qk->Cache_FileName() + QStringLiteral(": ") +
                                (keyViolation ? TextKeyViolation() : e.message()));
        if (keyViolation)
            throw EDataSetError(TextKeyViolation());
        // Other errors of a set without a cache file name pass through unchanged, type included.
        throw;
    }
}

// Only a browsing set is switched to editing: calling Edit is pointless on a row already being
// inserted or edited, and a closed set is left alone.
void EditDacaNuEditare(ClientDataSet& ds) {
    if (ds.Active() && ds.State() == DataSetState::Browse)
        ds.Edit();
}

} // namespace zr
