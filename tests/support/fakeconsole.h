#pragma once
// A console that keeps a screen in memory: the text of every row and the
// colour of every cell, the rows sent to stderr, and whether it finished.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/console.h"

struct fakeconsole : console {
  void setcolour(int colour) override;
  void write(std::string_view text) override;
  void markcounter() override;
  void showcounter(std::uint64_t value) override;
  void errorrow(std::string_view text) override;
  void finish() override;

  /// Every row, each ended by LF (the cursor's row included when not empty).
  std::string screen() const;
  /// The colours of row's cells, one letter each: 'c' for 11, 'w' for 15,
  /// '?' for anything else.
  std::string colours(std::size_t row) const;

  std::vector<std::string> rows{std::string()};
  std::vector<std::string> rowcolours{std::string()};
  std::size_t row = 0;
  std::size_t column = 0;
  std::size_t counterrow = 0;
  std::size_t countercolumn = 0;
  int colour = 7;
  std::uint64_t countercalls = 0;
  std::string errors;  // what went to stderr
  bool finished = false;

 private:
  void put(char c);
};
