/*
 * Maps each failure kind to fixed words; the views point at string literals, so they stay valid
 * for the whole run.
 */
#include "internet/Internet.h"

namespace platform {

std::string_view failureName(InternetFailure failure) {
  switch (failure) {
    case InternetFailure::None:
      return "";
    case InternetFailure::BadAddress:
      return "bad address";
    case InternetFailure::NameNotResolved:
      return "name not resolved";
    case InternetFailure::CannotConnect:
      return "cannot connect";
    case InternetFailure::TimedOut:
      return "timed out";
    case InternetFailure::Reset:
      return "reset";
    case InternetFailure::BadAnswer:
      return "bad answer";
    case InternetFailure::RedirectRefused:
      return "redirect refused";
    case InternetFailure::TooBig:
      return "too big";
    case InternetFailure::Aborted:
      return "aborted";
    // Other leaves the switch for the shared "failed" below, which also answers a value outside
    // the enumeration.
    case InternetFailure::Other:
      break;
  }
  return "failed";
}

}  // namespace platform
