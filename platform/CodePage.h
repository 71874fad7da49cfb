#pragma once

#include <QByteArray>
#include <QString>

namespace zr {

// ANSI code-page conversion. The process keeps one setting, the code page that stands for
// the system's ANSI code page (Windows-1250 unless a program sets another). Code pages are
// given by their Windows numbers: 874, 932, 936, 949, 950, 1250..1258, 437/850/852/866...,
// 20127 (ASCII), 28591..28605 (ISO-8859-n) and 65001 (UTF-8).
//
// Encoding writes "?" for each character the code page cannot hold, except that Romanian s
// and t with comma below become their cedilla forms where the code page has those (1250);
// decoding gives U+FFFD for each byte (or byte sequence) the code page leaves undefined.
// Converters are kept per thread.

// The process-wide ANSI code page. Setting an unknown code page raises EConvertError and
// keeps the old setting.
int ansiCodePage();
void setAnsiCodePage(int codePage);

// True when the conversion library knows the code page.
bool isCodePageSupported(int codePage);

QString ansiToString(const QByteArray& bytes);
QByteArray stringToAnsi(const QString& text);

// The same for an explicit code page; an unknown one raises EConvertError.
QString codePageToString(const QByteArray& bytes, int codePage);
QByteArray stringToCodePage(const QString& text, int codePage);

} // namespace zr
