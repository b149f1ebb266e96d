#pragma once
// The console without a terminal (cron, a service, CI): each row goes to the
// output as plain text ended by LF, with no control sequences, once the row
// is complete. The progress row is therefore written once, as it finally
// stands.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/console.h"

struct headlessconsole : console {
  /// Rows go to out; by default to the standard error stream.
  explicit headlessconsole(std::function<void(std::string_view)> out = {});
  void setcolour(int colour) override;
  void write(std::string_view text) override;
  void markcounter() override;
  void showcounter(std::uint64_t value) override;
  void errorrow(std::string_view text) override;
  void finish() override;

 private:
  std::function<void(std::string_view)> out;
  std::string row;      // the row being written
  size_t column = 0;    // the cursor's column in it, from 0
  size_t countercolumn = 0;
  bool counterpending = false;
  std::uint64_t countervalue = 0;

  void placecounter();
  void put(std::string_view text);
};
