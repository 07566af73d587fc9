#pragma once

#include <array>
#include <cstdint>

namespace wurp {

inline constexpr int ScreenColumns = 80;
inline constexpr int ScreenRows = 25;
inline constexpr int ScreenCells = ScreenColumns * ScreenRows;

struct Cell {
    std::uint8_t character = ' ';
    std::uint8_t attribute = 0x07;

    friend bool operator==(const Cell&, const Cell&) = default;
};

// Columns and rows counted from 1, as the console addresses them.
struct CursorPosition {
    int column = 1;
    int row = 1;

    friend bool operator==(const CursorPosition&, const CursorPosition&) = default;
};

// The 80 x 25 text screen, row after row, as the display memory holds it.
class ScreenBuffer {
public:
    Cell& At(int column, int row) { return cells_[Index(column, row)]; }
    const Cell& At(int column, int row) const { return cells_[Index(column, row)]; }

    Cell& operator[](int index) { return cells_[static_cast<std::size_t>(index)]; }
    const Cell& operator[](int index) const { return cells_[static_cast<std::size_t>(index)]; }

    void Fill(Cell cell) { cells_.fill(cell); }

    // Rows 2 to 25 move up one row and row 25 is filled with `blank`.
    void ScrollUp(Cell blank);

    static constexpr std::size_t Index(int column, int row)
    {
        return static_cast<std::size_t>((row - 1) * ScreenColumns + (column - 1));
    }

    friend bool operator==(const ScreenBuffer&, const ScreenBuffer&) = default;

private:
    std::array<Cell, ScreenCells> cells_{};
};

} // namespace wurp
