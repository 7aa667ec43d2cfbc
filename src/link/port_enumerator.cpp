/*
 * Turns a port list entry into its number: COM 7 becomes 00007, read as 7.
 */
#include "link/port_enumerator.h"

#include "model/leading_number.h"

namespace orvane {

long PortNumberOfName(std::string name) {
  name.replace(0, name.size() < 4 ? name.size() : 4, "0000");
  return LeadingWholeNumber(name);
}

}  // namespace orvane
