#pragma once

#include "foundation/EnumSet.h"

#include <QList>
#include <QPoint>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace zr {

// Double-precision point of the drawing code. NaN coordinates stand for "no point".
struct TQKPointD {
    double X = 0.0;
    double Y = 0.0;

    static TQKPointD Create(double X, double Y) { return TQKPointD{X, Y}; }
    static TQKPointD Zero() { return TQKPointD{0.0, 0.0}; }

    void SetPoint(double AX, double AY);
    void AddPoint(const TQKPointD& P);
    void AddPoint(const QPoint& P);
    void SubPoint(const TQKPointD& P);
    void SubPoint(const QPoint& P);
    void Zoom(double ZoomX, double ZoomY);
    bool IsZero() const;
    bool IsNotZero() const { return !IsZero(); }
    bool IsNaN() const;
    bool IsNotNaN() const { return !IsNaN(); }
    void ResetToZero();
    // Both coordinates become the quiet NaN with bit pattern FFF8000000000000.
    void ResetToNaN();
    // Nearest integers, halves to even. NaN gives 0; values beyond the 32-bit range saturate.
    QPoint RoundToPoint() const;
    // Inclusive tolerance on each axis; false whenever a coordinate is NaN.
    bool SimilarTo(const TQKPointD& P, double Epsilon) const;

    friend bool operator==(const TQKPointD&, const TQKPointD&) = default;
};

// Rounds to the nearest integer, halves to even; NaN gives 0 and values beyond the 32-bit
// range saturate to INT_MIN / INT_MAX, so a conversion never has undefined behaviour.
int RoundToInt32(double value);

// Dynamic arrays passed between units (implicitly shared, empty by default).
using TArrayOfVariant = QList<QVariant>;
using TArrayOfString = QStringList;
// Object references the array does not own; the user casts back to the type it stored.
using TArrayOfTObject = QList<void*>;
using TArrayOfTPoint = QList<QPoint>;
// Points of single precision: their coordinates are stored already rounded to float.
using TArrayOfTPointF = QList<QPointF>;

// Side of an opening that a profile lies on.
enum TPozitieProfilSDSJ { ppNu, ppSus, ppJos, ppSt, ppDr };
// Turning sense: clockwise, counter-clockwise.
enum TDirAxaX { daCeas, daInvCeas };
// Profile kinds that carry fixings lists (scoped: the names also are profile kinds).
enum class TProfileListaPrinderi { Bandou, Stulp };
using TSetOfProfileListaPrinderi = EnumSet<TProfileListaPrinderi, 2>;

// Kinds and buttons of the message dialogs a host program shows for the shared code.
enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn {
    mbYes,
    mbNo,
    mbOK,
    mbCancel,
    mbAbort,
    mbRetry,
    mbIgnore,
    mbAll,
    mbNoToAll,
    mbYesToAll,
    mbHelp,
    mbClose
};
using TMsgDlgButtons = EnumSet<TMsgDlgBtn, 12>;
// Result with which a dialog closes.
enum TModalResult {
    mrNone,
    mrOk,
    mrCancel,
    mrAbort,
    mrRetry,
    mrIgnore,
    mrYes,
    mrNo,
    mrClose,
    mrHelp,
    mrAll,
    mrNoToAll,
    mrYesToAll
};

// Callbacks to the host program; an empty function means none was given.
// Shows a message or question; true when the user accepts or confirms.
using TFunctMsgDlg = std::function<bool(const QString& Str, TMsgDlgType DlgType)>;
// Called when a non-blocking message dialog closes, with the dialog's result.
using TInputCloseDialogProc = std::function<void(TModalResult AResult)>;
// Shows a message without waiting; ACloseDialogProc may be empty.
using TZREngMessageDlgProc =
    std::function<void(const QString& AText, TMsgDlgType ADlgType, TMsgDlgButtons AMsgBtn,
                       const TInputCloseDialogProc& ACloseDialogProc)>;

} // namespace zr
