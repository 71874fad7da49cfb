/*
 * Gives each virtual operation of the DXF drawing base a body that raises EAbstractError, so the
 * class can be instantiated and a call that a subclass has not overridden fails when it runs, not
 * when it is built. The parameters are unnamed because no body reads them. Only the FDrawAxis
 * accessors, which are inline in the class, work on the base itself.
 */
#include "graphics/ZRDXFBase.h"

#include "platform/Exceptions.h"

namespace zr {

namespace {
// The noreturn attribute lets methods with a result, such as Count and GetLimits, consist of this
// call alone: control does not come back, so they need no return statement.
[[noreturn]] void abstractCall() {
    throw EAbstractError(QStringLiteral("Abstract error"));
}
} // namespace

void TZRDXFBase::Clear() {
    abstractCall();
}
int TZRDXFBase::Count() const {
    abstractCall();
}
void TZRDXFBase::LoadFromStream(QIODevice&) {
    abstractCall();
}
void TZRDXFBase::SaveToStream(QIODevice&, double) const {
    abstractCall();
}
void TZRDXFBase::LoadFromFile(const QString&) {
    abstractCall();
}
void TZRDXFBase::SaveToFile(const QString&, double) const {
    abstractCall();
}
void TZRDXFBase::SetProfileType(TDXFProfile) {
    abstractCall();
}
void TZRDXFBase::AddEntities(const TZRDXFBase&, const TArrayOfString&) {
    abstractCall();
}
void TZRDXFBase::Draw(TVCLCanvasEml&, double, int, int, double, double, double) const {
    abstractCall();
}
TRectDXF TZRDXFBase::GetLimits() const {
    abstractCall();
}
void TZRDXFBase::Translate(double, double) {
    abstractCall();
}
void TZRDXFBase::Transform(const TArrayOfString&) {
    abstractCall();
}
void TZRDXFBase::MirrorX() {
    abstractCall();
}
void TZRDXFBase::MirrorY() {
    abstractCall();
}
void TZRDXFBase::Mirror45() {
    abstractCall();
}
void TZRDXFBase::MirrorCenterX() {
    abstractCall();
}
void TZRDXFBase::MirrorCenterY() {
    abstractCall();
}
void TZRDXFBase::AddGlass(double, double, double, double) {
    abstractCall();
}
void TZRDXFBase::AddGlass4(double, double, double, double, double, double, double, double) {
    abstractCall();
}
void TZRDXFBase::DrawLINE(double, double, double, double) {
    abstractCall();
}
void TZRDXFBase::DrawPOLYLINE(const TArrayOfTPointF&, int) {
    abstractCall();
}
void TZRDXFBase::DrawARC(double, double, double, double, double) {
    abstractCall();
}
void TZRDXFBase::DrawCIRCLE(double, double, double) {
    abstractCall();
}
void TZRDXFBase::DrawTEXT(double, double, double, const QString&) {
    abstractCall();
}

} // namespace zr
