/*
 * Fills the reply's `clock` and `pace` from the page address, parsed by the same rules as the
 * programs' options. Each value that is given but refused leaves its field null and adds a refusal
 * to `words`.
 */
#include "web/address_options.h"

#include <string>

#include "press/option_rules.h"

namespace plant {
namespace {

using emscripten::val;

const char* const kClockRefused =
    "Часы в адресе страницы (?clock=) — это секунды от полуночи, не меньше 0 и меньше 86400: рисунок пойдёт по "
    "часам компьютера.";
const char* const kPaceRefused =
    "Темп в адресе страницы (?pace=) — это секунды от 0,1 до 600, за которые показывается рост рисунка: рисунок "
    "будет нарисован сразу.";

// Appends rather than replaces, so a bad clock and a bad pace both show, one per line.
void Refused(val& reply, const char* words) {
  const std::string said = reply["words"].isString() ? reply["words"].as<std::string>() : std::string();
  reply.set("words", said.empty() ? std::string(words) : said + "\n" + words);
}

}  // namespace

void ReadAddressOptions(const val& request, val& reply) {
  // Null first, so an option that is unset or refused reads the same to the page.
  reply.set("clock", val::null());
  reply.set("pace", val::null());
  if (request["clock"].isString()) {
    const Checked<float> clock = ParseClock(request["clock"].as<std::string>());
    if (clock.value) reply.set("clock", static_cast<double>(*clock.value));
    else Refused(reply, kClockRefused);
  }
  if (request["pace"].isString()) {
    // The pace must lie between kFewestPaceSeconds and kMostPaceSeconds.
    const SecondsRead pace = ParseSeconds(request["pace"].as<std::string>(), "pace", kFewestPaceSeconds, kMostPaceSeconds);
    if (pace.seconds) reply.set("pace", *pace.seconds);
    else Refused(reply, kPaceRefused);
  }
}

}  // namespace plant
