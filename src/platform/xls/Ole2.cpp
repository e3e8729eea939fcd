/*
 * Checks the OLE2 signature of a file held in memory, lets libgsf open the container, and copies
 * the workbook stream out. The outcome travels in the status rather than in exceptions, and bytes
 * are filled for Found alone. The libgsf objects are held in GPtr, so each early return drops its
 * references.
 */
#include "platform/xls/Ole2.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-input.h>
#include <gsf/gsf-utils.h>

#include <QString>

#include <array>
#include <cstring>
#include <memory>
#include <mutex>

namespace platform::xls {
namespace {

constexpr std::array<unsigned char, 8> kSignature = {0xD0, 0xCF, 0x11, 0xE0,
                                                     0xA1, 0xB1, 0x1A, 0xE1};

// gsf_init is to run once per process, and workbooks may be read from several threads.
void initGsfOnce() {
    static std::once_flag once;
    std::call_once(once, [] { gsf_init(); });
}

struct GObjectDeleter {
    void operator()(gpointer object) const {
        if (object != nullptr) {
            g_object_unref(object);
        }
    }
};
template <typename T>
using GPtr = std::unique_ptr<T, GObjectDeleter>;

// Stream names are compared without regard to case, as the container's own directory does.
GPtr<GsfInput> childNamed(GsfInfile* infile, const char* wanted) {
    const int count = gsf_infile_num_children(infile);
    for (int i = 0; i < count; ++i) {
        const char* name = gsf_infile_name_by_index(infile, i);
        if (name != nullptr &&
            QString::fromUtf8(name).compare(QLatin1String(wanted), Qt::CaseInsensitive) == 0) {
            return GPtr<GsfInput>(gsf_infile_child_by_index(infile, i));
        }
    }
    return nullptr;
}

}  // namespace

WorkbookStream workbookStream(QByteArrayView file) {
    WorkbookStream result;
    if (file.size() < static_cast<qsizetype>(kSignature.size()) ||
        std::memcmp(file.data(), kSignature.data(), kSignature.size()) != 0) {
        return result;
    }
    // From here on the file claims to be OLE2, so an early return reports damage unless the status
    // is changed again.
    result.status = WorkbookStream::Status::Damaged;
    initGsfOnce();
    // FALSE leaves the buffer with the caller: libgsf reads straight from it, so the file bytes
    // must stay alive until this function returns.
    GPtr<GsfInput> input(
        gsf_input_memory_new(reinterpret_cast<const guint8*>(file.data()), file.size(), FALSE));
    GError* error = nullptr;
    GPtr<GsfInfile> ole(gsf_infile_msole_new(input.get(), &error));
    if (error != nullptr) {
        g_error_free(error);
    }
    if (!ole) {
        return result;
    }
    // The order matters for a file that carries both streams: the newer format is preferred.
    GPtr<GsfInput> stream = childNamed(ole.get(), "Workbook");
    if (!stream) {
        stream = childNamed(ole.get(), "Book");
    }
    if (!stream) {
        result.status = WorkbookStream::Status::NoWorkbook;
        return result;
    }
    // A stream cannot hold more than the file it stands in.
    const gsf_off_t size = gsf_input_size(stream.get());
    // Checked before the resize below, so a false size in the directory cannot ask for a huge
    // allocation.
    if (size < 0 || size > file.size()) {
        return result;
    }
    result.bytes.resize(static_cast<qsizetype>(size));
    // An empty stream skips the read and still counts as Found; the workbook parser then rejects
    // it for having no BOF.
    if (size > 0 && gsf_input_read(stream.get(), static_cast<size_t>(size),
                                   reinterpret_cast<guint8*>(result.bytes.data())) == nullptr) {
        result.bytes.clear();
        return result;
    }
    result.status = WorkbookStream::Status::Found;
    return result;
}

}  // namespace platform::xls
