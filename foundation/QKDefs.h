#pragma once

#include "foundation/EnumSet.h"
#include "platform/Exceptions.h"

#include <QString>

#include <functional>

class QObject;

namespace zr {

// A failure caused by the user's data or set-up (damaged or foreign archive, station number
// never set): shown like any error, never sent by crash reporting.
ZR_DECLARE_EXCEPTION(EDoNotSendException, Exception)

// Four-part version of a program or database, with the mapping between the internal major
// and minor and the displayed (year) versions.
struct TQKVersion {
    int Major = 0;
    int Minor = 0;
    int Release = 0;
    int Build = 0; // 0 when none is given

    void Clear();
    static TQKVersion Create(int AMajor, int AMinor, int ARelease);
    // Pieces between "." (empty pieces dropped) are Major, Minor, Release, Build; later
    // pieces are ignored. A piece that is no decimal integer raises EConvertError.
    static TQKVersion FromString(const QString& AStr);
    // Reads a displayed version as it stands: the displayed major is not mapped back.
    static TQKVersion TavermoFromString(const QString& AStrAfisat) { return FromString(AStrAfisat); }

    bool IsEqualTo(int AMajor, int AMinor, int ARelease) const;
    // Builds are compared only when both are above 0; otherwise equal versions are not lower.
    bool LowerThan(int AMajor, int AMinor, int ARelease, int ABuild) const;
    bool LowerThan(const TQKVersion& Ver) const;
    bool MajorMinorLowerThan(const TQKVersion& Ver) const;
    // Major * 1000000 + Minor * 1000 + Release, saturated to the 32-bit range on overflow.
    int ToInteger() const;

    QString ToString() const;
    QString ToStringComplete() const;
    TQKVersion ToVerAfisata() const;
    QString ToStringMajorMinor_TavermoAfisata() const;
    QString ToString_TavermoAfisata() const;
    QString ToStringComplete_TavermoAfisata() const;
    QString ToStringComplete_TavermoAfisata_FaraZero() const;

    static void VerTavermo2VerAfisata(int& AMajorVer, int& AMinorVer);
    static void VerAfisata2VerTavermo(int& AMajorVer, int& AMinorVer);

    friend bool operator==(const TQKVersion&, const TQKVersion&) = default;
};

// Which applied colours a product allows.
enum class TTipCuloriApl {
    Nu,
    Permite,
    Obligatoriu,
    ObligIntExtFaraFalt,
    IntExt,
    OriIntOriExtOriFara,
    DoarIntOblig,
    DoarExtOblig
};

// Kind of a profile bar.
enum class TTipProfilSimplu {
    Nedeterminat,
    Toc,
    Prag,
    Ccv,
    Bandou,
    Stulp,
    Otel,
    Lacrimar,
    AdausToc,
    Imbinare,
    Bagheta,
    SupBagheta,
    SprosInt,
    SprosExt,
    RamaSudataAcc
};

// How a bar consumption is adjusted, how cuts are spread on a bar and which side of the
// optimisation domain is excluded (field types of the optimisation documents).
enum TTipAjustareConsum { tacNu, tacOptiPtConsum, tacRotunjesteInSusLaBara, tacOptiPtConsum_Manual };
enum TTipImpartPrInDebLaBara { tipNu, tipEgal, tipBara };
enum TModExDomeniuOpti { ModExDomeniu_Ext, ModExDomeniu_Int };

// Categories of the texts stored in the design program's database; the ordinal is the
// stored category code.
enum TCategorieTraducereBazaDate {
    ttNu,
    ttCuloriProfile,
    ttMontaj,
    ttTipSipciTermopan,
    ttTipGarnituriCcv,
    ttTabelProfile,
    ttAccesori,
    ttTermopan,
    ttDenumireSerieOf,
    ttGrupeFeronerie,
    ttCuloriSprosuri,
    ttDenumireSerie,
    ttCuloareFeronerie,
    ttSubSerie,
    ttSetFeronerie,
    ttDenArtFeronerie,
    ttDenSprosuri,
    ttDenSetAdausuri,
    ttTipScurgere,
    ttStraturiTermopan,
    ttCat1Termopan,
    ttInexistenta,
    ttDenTipSG,
    ttDenTipGarnituriBataie,
    ttDenCuloare,
    ttCuloriPlacare,
    ttDenCuloarePlc,
    ttSetPrTocCcv,
    ttMesajeScript,
    ttFormeOfertarePeSisteme,
    ttFiltreOfertarePeSisteme,
    ttTabeleScript,
    ttCatCentralizMontaj,
    ttCatXFeronerie,
    ttParamPerformanta,
    ttFisierFormePredef,
    ttDenOptiuniSel,
    ttCategorieConsum,
    ttDenCategorieConsum,
    ttCatXCuloare,
    ttAccesoriComp,
    ttTavermo,
    ttValoriGlobale,
    ttTrsTextOutFeronerie,
    ttCodFormaPredef,
    ttDenManopera
};
inline constexpr int NrCategoriiTraducereBazaDate = 46;
using TSetCategorieTraducereBazaDate = EnumSet<TCategorieTraducereBazaDate, NrCategoriiTraducereBazaDate>;

// Translation callbacks; an empty function means none was given.
using TProcTraducereBazaDeDate =
    std::function<QString(TCategorieTraducereBazaDate iCodGr, const QString& sText, bool ASeparatFiecareLinie,
                          bool ASeparatieCuVirgula)>;
using TTranslateTextSimple = std::function<QString(const QString& sText)>;
using TTranslateEvent = std::function<QString(QObject* Sender, const QString& sTextNetradus)>;

// Colour of a product as four colour codes; an empty code means none.
struct TCuloareSimplu {
    QString Baza;
    QString AplInt;
    QString AplExt;
    QString AplFlt;

    static TCuloareSimplu Create(const QString& ABaza, const QString& AAplInt, const QString& AAplExt,
                                 const QString& AAplFlt);
    // "Baza;AplInt;AplExt;AplFlt" (or the base alone); the base is trimmed, missing pieces empty.
    static TCuloareSimplu FromStr(const QString& ACulori);
    void LoadFromStr(const QString& ACulori) { *this = FromStr(ACulori); }
    void Clear();
    void ClearApl();

    static QString CuloareCompletaDinCulori(const QString& ABaza, const QString& AAplInt,
                                            const QString& AAplExt, const QString& AAplFlt);
    QString CuloareCompleta() const;
    QString ToString() const { return CuloareCompleta(); }
    // Each code passes through the translation first; without a function the codes stay as they are.
    static QString CuloareCompletaDinCuloriTradusa(const QString& ABaza, const QString& AAplInt,
                                                   const QString& AAplExt, const QString& AAplFlt,
                                                   const TProcTraducereBazaDeDate& ProcTrad,
                                                   TCategorieTraducereBazaDate iCodGrTrad);
    QString CuloareCompletaTradusa(const TProcTraducereBazaDeDate& ProcTrad,
                                   TCategorieTraducereBazaDate iCodGrTrad) const;
    static QString CuloareCompletaDinCuloriTradusaGen(const QString& ABaza, const QString& AAplInt,
                                                      const QString& AAplExt, const QString& AAplFlt,
                                                      const TTranslateTextSimple& ATraduceGen);
    QString CuloareCompletaTradusaGeneral(const TTranslateTextSimple& ATraduceGen) const;

    bool AreCuloriAplicate() const;
    bool AreCuloareAplExt() const { return !AplExt.isEmpty(); }
    bool IsEmpty() const;
    void InvAplIntExt();
    static bool Same(const TCuloareSimplu& Val1, const TCuloareSimplu& Val2);
    bool SameWith(const TCuloareSimplu& Val) const { return Same(*this, Val); }

    friend bool operator==(const TCuloareSimplu&, const TCuloareSimplu&) = default;
};

inline constexpr int RGBAlb = 16777215; // white, the display colour of a cleared colour

// One colour of the colour catalogue.
struct TCuloare {
    QString Culoare;
    QString CodCuloare;
    QString CategorieCuloare;
    QString CategoriePret;
    QString SufixCodCuloare;
    int RGB = RGBAlb;
    QString DbImage;

    void Clear() { *this = TCuloare{}; }
    friend bool operator==(const TCuloare&, const TCuloare&) = default;
};

// A base colour with its two faces.
struct TCuloareBaza {
    QString Culoare;
    QString CodCuloare;
    QString CategorieCuloare;
    QString CategoriePret;
    int RGBInt = RGBAlb;
    int RGBExt = RGBAlb;
    QString DbImageInt;
    QString DbImageExt;

    void Clear() { *this = TCuloareBaza{}; }
    // Takes the catalogue colour as the inside face; the outside face is left white, without picture.
    void LoadTCuloare(const TCuloare& ACul);
    friend bool operator==(const TCuloareBaza&, const TCuloareBaza&) = default;
};

// Margins of a printed document.
struct TZRBorder {
    int Left = 0;
    int Right = 0;
    int Top = 0;
    int Bottom = 0;

    static TZRBorder Create(int ALeft, int ARight, int ATop, int ABottom);
    static TZRBorder Create(int ABorder);
    // "Left Right Top Bottom" split at single blanks; an empty, missing or invalid piece is 0.
    static TZRBorder Create(const QString& ABorder);
    QString AsString() const;
    // Sums saturate instead of overflowing.
    int Width() const;
    int Height() const;

    friend bool operator==(const TZRBorder&, const TZRBorder&) = default;
};

struct TZRNameValuePairStr {
    QString Name;
    QString Value;

    static TZRNameValuePairStr Create(const QString& AName, const QString& AValue) { return {AName, AValue}; }
    void SetValue(const QString& AName, const QString& AValue) {
        Name = AName;
        Value = AValue;
    }
    friend bool operator==(const TZRNameValuePairStr&, const TZRNameValuePairStr&) = default;
};

} // namespace zr
