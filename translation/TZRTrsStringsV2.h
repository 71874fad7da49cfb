#pragma once

#include "translation/TZRTrsFieldNameV2.h"

#include <QString>
#include <QStringView>

#include <cstddef>
#include <functional>
#include <memory>

namespace zr {

// Looks a named text up: AVarName is the field's name, Text comes in as its current (Romanian)
// text and leaves as the translation when the result is true.
using TTranslateVarTextFunc = std::function<bool(const QString& AVarName, QString& Text, bool AddIfNotFound,
                                                 const QString& AOrigin, bool AReports)>;

// The message table: one public text field per message, caption and domain word, each born with
// its Romanian default and replaced by its translation when a language is loaded. The fields are
// generated from translation/data/messages.tsv.
class TZRTrsStringsV2 {
public:
    struct FieldInfo {
        const char16_t* name;
        QString TZRTrsStringsV2::*member;
        const char16_t* romanian;
    };
    static const FieldInfo kFields[];
    static const std::size_t kFieldCount;

    TZRTrsStringsV2();
    ~TZRTrsStringsV2();
    TZRTrsStringsV2(const TZRTrsStringsV2&) = delete;
    TZRTrsStringsV2& operator=(const TZRTrsStringsV2&) = delete;

    TZRTrsFieldNameV2& TrsFN() { return *FTrsFN; }
    TZRTrsFieldNameV2& FN() { return *FTrsFN; }
    const TZRTrsFieldNameV2& FN() const { return *FTrsFN; }

    // Every field and every caption back to its Romanian default.
    void InitStrings();
    // Starts from the Romanian defaults, then asks AFunc for each field by name (declaration
    // order), empties the caption cache and does the same for the captions.
    void Translate(const TTranslateVarTextFunc& AFunc);

    // The field of that exact name, or null.
    QString* Field(QStringView name);
    const QString* Field(QStringView name) const;
    // The Romanian default of the field of that exact name; empty when there is none.
    static QString RomanianDefault(QStringView name);

    // Domain words: from the stored Romanian key to the current text (DinRO) and back (InRO).
    // Exact, case-sensitive; an unknown key comes back unchanged, followed by " ???" when swStrict.
    QString TraduceTipProfilDinRO(const QString& Den_RO, bool swStrict = false) const;
    QString TraduceTipProfilInRO(const QString& Den_Trs, bool swStrict = false) const;
    QString TraduceTipArtFeroDinRO(const QString& Den_RO, bool swStrict = false) const;
    QString TraduceTipArtFeroInRO(const QString& Den_Trs, bool swStrict = false) const;
    QString TraduceTipFeronerieDinRO(const QString& Den_RO, bool swStrict = false) const;
    QString TraduceTipFeronerieInRO(const QString& Den_Trs, bool swStrict = false) const;
    QString TraduceUM_DinRO(const QString& Den_RO, bool swStrict = false) const;
    QString TraduceUM_InRO(const QString& Den_Trs, bool swStrict = false) const;
    QString TraduceTipFerUsaDinRO(const QString& Den_RO) const;
    QString TraduceTipFerUsaInRO(const QString& Den_Trs) const;
    QString TraduceTipSelectieOchiDinRO(const QString& Den_RO) const;
    // Whether a translated profile type is one of the T-shaped ones.
    bool Trs_ProfilT(const QString& TipProfil) const;

    // Sets the display label of each field of the data set to its caption (FN).
    void TraduceCampurileCDS(ClientDataSet& cds) { FTrsFN->TranslateDataSetFields(cds); }

    // The messages of the two supplier services, by error number.
    QString TraduceMesajServerBD(int MsgID, const QString& Msg, const QString& CodFurnizor) const;
    QString TraduceMesajServerAditionalGlazing(int MsgID, const QString& Msg,
                                               const QString& Utilizator) const;

#include "zr_generated/TZRTrsStringsV2Fields.inc"

private:
    std::unique_ptr<TZRTrsFieldNameV2> FTrsFN;
};

} // namespace zr
