// Feeds arbitrary bytes to what the settings page reads from outside: a layout text loaded into
// the layout editor (then edited, written and loaded again), the extra print texts a page
// sends, and an uploaded sound's name and bytes. Each must take them or refuse them cleanly.
#include "platform/Exceptions.h"
#include "platform/dataset/ClientDataSet.h"
#include "webstation/EditareForma_UI.h"
#include "webstation/Setari_UI.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    // The first byte picks the reader, the second drives the editor's clicks.
    const uint8_t alege = data[0], pasi = data[1];
    const QByteArray bytes(reinterpret_cast<const char*>(data + 2), static_cast<qsizetype>(size - 2));
    const QString text = QString::fromUtf8(bytes);
    const zr::TTraducere tr = [](const QString& t) { return t; };
    switch (alege % 3) {
    case 0: {
        zr::TfrmEditareForma ed(tr);
        try {
            ed.SetXMLForma(text);
        } catch (const zr::Exception&) {
            return 0;
        }
        for (int i = 0; i < 8; ++i) {
            ed.UniTreeView1Change(1 + ((pasi >> i) & 3) + i);
            if ((pasi >> i) & 1)
                ed.btnImparteClick();
            else if (i == 7)
                ed.btnStergeClick();
        }
        // What the editor writes it reads back; once read, its IDs grow in reading order and
        // the text stays the same through further round trips.
        zr::TfrmEditareForma din(tr);
        din.SetXMLForma(ed.XMLForma());
        const QString scris = din.XMLForma();
        zr::TfrmEditareForma inca(tr);
        inca.SetXMLForma(scris);
        zr::WebActions a;
        inca.Arata(a);
        if (inca.XMLForma() != scris)
            __builtin_trap();
        break;
    }
    case 1: {
        zr::ClientDataSet t;
        try {
            zr::TexteSupDinJson(text, t, tr);
        } catch (const zr::Exception&) {
        }
        break;
    }
    default: {
        const qsizetype n = qMin<qsizetype>(pasi, bytes.size());
        zr::NumeSunetAcceptat(QString::fromUtf8(bytes.left(n)), bytes.mid(n));
        break;
    }
    }
    return 0;
}
