#pragma once

// The reader of the optimisation documents the design program stores (unzipped): a binary
// stream headed "OptiProfile 02" to "OptiProfile 07", or an XML document.
//
// Nothing is allocated beyond what the stream can still hold. A binary stream that ends inside
// a block, or a negative count, raises EReadError; the list then keeps the profiles read so
// far, the one in progress partly filled. An XML
// document that does not parse, or lacks an element the reader needs, raises EZRXMLError.
#include "mobileserver/optimizare/TListaProfile.h"

#include <QString>

class QIODevice;

namespace zr {

// Empties the list and reads the document from the stream's beginning: XML when it starts
// with "<?xml", else binary. Fewer than 6 bytes, or a header of no known version, leave the
// list empty without an error.
void IncarcaOptimizare(QIODevice& AStream, TArrayOfTListaProfile& ALista);
// The binary form from the stream's position.
void CitesteOptimizareBinar(QIODevice& AStream, TArrayOfTListaProfile& ALista);
// The whole stream as an XML document; the caller has emptied the list.
void CitesteOptimizareXML(QIODevice& AStream, TArrayOfTListaProfile& ALista);
// One text of the binary form: a 32-bit byte count, then one character per byte.
QString CitesteTextStream(QIODevice& AStream);

} // namespace zr
