#pragma once

#include <string>

// The window speaks Russian: a drawing's failure, said by the press in English, is put into
// Russian phrase by phrase, the system's reason by its error number; whatever is not known (a
// reason from a newer part of the program) keeps the system's own words.
std::string InRussian(const std::string& failure);
