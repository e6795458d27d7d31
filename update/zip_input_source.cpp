// libzip source callbacks over a stream or a byte span.
#include "update/zip_input_source.h"

#include <algorithm>
#include <cstring>

namespace quendra {

// Measures the archive by seeking to the end and back. A stream standing at 100 of 1100 bytes
// gives base_ 100 and size_ 1000, so archive position 0 is stream offset 100.
ZipInputSource::ZipInputSource(std::istream& in) : in_(&in) {
    zip_error_init(&error_);
    base_ = in.tellg();
    if (base_ < 0) {
        base_ = 0;
        return;  // not seekable: OpenArchive reports it
    }
    in.seekg(0, std::ios::end);
    std::streamoff end = in.tellg();
    in.seekg(base_);
    if (end >= base_) size_ = static_cast<std::uint64_t>(end - base_);
}

// Keeps only a view, so the bytes must outlive this object. in_ stays null, which is how SeekTo
// and Read know to work from memory.
ZipInputSource::ZipInputSource(std::span<const std::byte> bytes) : bytes_(bytes), size_(bytes.size()) {
    zip_error_init(&error_);
}

ZipArchivePtr ZipInputSource::OpenArchive(std::string& error) {
    if (in_ && (!*in_ || in_->tellg() < 0)) {
        error = "the stream cannot be read or is not seekable";
        return nullptr;
    }
    zip_error_t ze;
    zip_error_init(&ze);
    // libzip keeps `this` as the callback's state, so the object must stay at this address while
    // the archive is open.
    zip_source_t* src = zip_source_function_create(&ZipInputSource::Callback, this, &ze);
    if (!src) {
        error = zip_error_strerror(&ze);
        zip_error_fini(&ze);
        return nullptr;
    }
    // Consistency checks catch local headers that disagree with the directory.
    zip_t* archive = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &ze);
    if (!archive) {
        error = zip_error_strerror(&ze);
        // libzip takes over the source only when the open succeeds. After a failure it is still
        // ours to free; after a success zip_discard frees it with the archive.
        zip_source_free(src);
        zip_error_fini(&ze);
        return nullptr;
    }
    zip_error_fini(&ze);
    return ZipArchivePtr(archive);
}

bool ZipInputSource::SeekTo(std::uint64_t pos) {
    if (in_) {
        // A stream with its fail bit set refuses to seek, so the state is cleared first. pos_
        // moves only after the seek has worked.
        in_->clear();
        in_->seekg(base_ + static_cast<std::streamoff>(pos));
        if (!*in_) return false;
    }
    pos_ = pos;
    return true;
}

zip_int64_t ZipInputSource::Read(void* data, zip_uint64_t len) {
    // Clamps the request to what is left: with size_ 1000 and pos_ 990, a request for 64 gives 10.
    // The inner min keeps the subtraction from wrapping below zero when pos_ lies past the end.
    std::uint64_t n = std::min<std::uint64_t>(len, size_ - std::min(pos_, size_));
    if (n == 0) return 0;
    if (in_) {
        in_->read(static_cast<char*>(data), static_cast<std::streamsize>(n));
        if (in_->bad()) {
            zip_error_set(&error_, ZIP_ER_READ, 0);
            return -1;
        }
        // A short read is not an error: gcount tells how much arrived, and the end and fail bits
        // are cleared for the next call.
        n = static_cast<std::uint64_t>(in_->gcount());
        in_->clear();
    } else {
        std::memcpy(data, bytes_.data() + pos_, n);
    }
    pos_ += n;
    return static_cast<zip_int64_t>(n);
}

// Failing commands leave their reason in error_, which libzip then fetches with ZIP_SOURCE_ERROR.
zip_int64_t ZipInputSource::Callback(void* selfPtr, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
    auto* self = static_cast<ZipInputSource*>(selfPtr);
    switch (cmd) {
        case ZIP_SOURCE_OPEN: return self->SeekTo(0) ? 0 : (zip_error_set(&self->error_, ZIP_ER_SEEK, 0), -1);
        case ZIP_SOURCE_READ: return self->Read(data, len);
        case ZIP_SOURCE_CLOSE: return 0;
        case ZIP_SOURCE_STAT: {
            auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, len, &self->error_);
            if (!st) return -1;
            zip_stat_init(st);
            st->size = self->size_;
            st->valid |= ZIP_STAT_SIZE;
            return sizeof(*st);
        }
        case ZIP_SOURCE_ERROR: return zip_error_to_data(&self->error_, data, len);
        case ZIP_SOURCE_FREE: return 0;  // the object is owned by the caller
        case ZIP_SOURCE_SEEK: {
            // Turns libzip's offset and origin into an absolute archive position, negative with
            // error_ set if it falls outside the archive.
            zip_int64_t pos = zip_source_seek_compute_offset(self->pos_, self->size_, data, len, &self->error_);
            if (pos < 0) return -1;
            if (!self->SeekTo(static_cast<std::uint64_t>(pos))) {
                zip_error_set(&self->error_, ZIP_ER_SEEK, 0);
                return -1;
            }
            return 0;
        }
        case ZIP_SOURCE_TELL: return static_cast<zip_int64_t>(self->pos_);
        case ZIP_SOURCE_SUPPORTS: return ZIP_SOURCE_SUPPORTS_SEEKABLE;
        default: zip_error_set(&self->error_, ZIP_ER_OPNOTSUPP, 0); return -1;
    }
}

}  // namespace quendra
