// Growing text buffer of the JSON writer and reader.
#pragma once

#include <QString>
#include <QStringView>

#include <cstring>

namespace shb {

// The capacity at least doubles whenever a piece does not fit, so building a
// text piece by piece stays linear in its length. Pieces may be written in
// place: Reserve(n) makes room for n units and gives where to write them,
// Commit(k) takes the first k of them.
class TextBuffer {
  public:
    void Append(QStringView piece) {
        const auto n = piece.size();
        if (n == 0) return;  // an empty view may carry no storage at all
        std::memcpy(Reserve(n), piece.utf16(), static_cast<size_t>(n) * sizeof(char16_t));
        used_ += n;
    }
    void Append(char16_t c) {
        *Reserve(1) = c;
        ++used_;
    }

    char16_t* Reserve(qsizetype n) {
        if (used_ + n > capacity_) Grow(n);
        return reinterpret_cast<char16_t*>(content_.data()) + used_;
    }
    void Commit(qsizetype k) { used_ += k; }

    qsizetype Used() const { return used_; }
    qsizetype Capacity() const { return capacity_; }

    // The used part; the buffer is left empty.
    QString Take() {
        if (used_ == 0) return {};
        content_.truncate(used_);
        used_ = capacity_ = 0;
        return std::move(content_);
    }

  private:
    void Grow(qsizetype n) {
        capacity_ += n > capacity_ ? n : capacity_;
        content_.resize(capacity_);
    }

    QString content_;
    qsizetype used_ = 0;
    qsizetype capacity_ = 0;
};

}  // namespace shb
