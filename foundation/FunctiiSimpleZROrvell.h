#pragma once

// Small routines shared by the tracking core and the programs. The label printer lives in
// foundation/print/FunctiiSimpleZROrvellPrint.h, so that the servers need no print support.

#include <QString>

namespace zr {

class ClientDataSet;

// The history text to store when the current element row gets a new place: the row's
// LocatiiTrecute with one more line "yyyy.mm.dd hh:nn:ss Locatie (Locatie_user)" for the place
// it leaves. Lines are separated by CR LF, oldest first. When the text outgrows the declared
// size of LocatiiTrecute it keeps the newest part behind "...". A row without a place returns
// its history unchanged. Missing columns raise EDataSetError.
QString ActualizeazaLocatiiTrecute(const ClientDataSet& ADataSet);

// The tail of AText that fits ASize characters behind "...". The cut never splits a surrogate
// pair, so the result may be one character short. Texts that fit come back unchanged.
QString TaieIstoricLaDimensiune(const QString& AText, int ASize);

} // namespace zr
