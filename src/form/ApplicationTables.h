#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace wurp {

// What the applicant applies as. A 16-bit integer: the menu gives 1 to 5,
// but any value can reach the form and the writer.
using ApplicationKind = std::int16_t;

inline constexpr ApplicationKind Artist = 1;
inline constexpr ApplicationKind Courier = 2;
inline constexpr ApplicationKind Coder = 3;
inline constexpr ApplicationKind DistroSite = 4;
inline constexpr ApplicationKind OtherMember = 5;
inline constexpr int KindCount = 5;

inline constexpr int FieldCount = 16;
// Fields 12 to 16 take their labels from the kind.
inline constexpr int CommonFieldCount = 11;
inline constexpr int KindLabelCount = FieldCount - CommonFieldCount;

// Place, size and labels of one field of the form. Columns and rows count
// from 1.
struct FieldSpec {
    // Screen label of fields 1 to 11; empty for the kind's fields.
    std::string_view label;
    // Field 9 asks over two lines; its second stands one row below the first.
    std::string_view secondLabelLine;
    int labelColumn = 0;
    int labelRow = 0;
    int inputRow = 0;
    int inputColumn = 0;
    int maxLength = 0;
    // The 15-character label before the answer in the file; empty for the
    // kind's fields.
    std::string_view fileLabel;
};

// What differs from kind to kind; the labels belong to fields 12 to 16.
struct KindSpec {
    std::string_view menuCaption;
    std::array<std::string_view, KindLabelCount> screenLabels;
    std::array<std::string_view, KindLabelCount> fileLabels;
};

// Field 1 to `FieldCount`.
const FieldSpec& FieldSpecOf(int field);
// Kind 1 to 5; nullptr for any other value.
const KindSpec* KindSpecOf(ApplicationKind kind);

// The label that the form shows for a field, and the one that stands before
// its answer in the file. A kind's field of a kind outside 1 to 5 has none.
std::string_view ScreenLabelOf(int field, ApplicationKind kind);
std::string_view FileLabelOf(int field, ApplicationKind kind);

// One application's answers, indexed by field number 1 to 16; slot 0 is unused.
struct AnswerSheet {
    std::array<std::string, FieldCount + 1> answers;

    std::string& Answer(int field) { return answers[static_cast<std::size_t>(field)]; }
    const std::string& Answer(int field) const { return answers[static_cast<std::size_t>(field)]; }
};

} // namespace wurp
