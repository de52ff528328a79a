# Turns the network text (one value line per line) into a C++ array of strings.
# The array ends with an empty string, which marks the end of the text and is
# not one of its lines; WeightsTXTLines counts the lines before it.
file(STRINGS ${IN} lines)
set(body "")
set(count 0)
foreach(line IN LISTS lines)
  string(STRIP "${line}" line)
  string(REPLACE "\\" "\\\\" line "${line}")
  string(REPLACE "\"" "\\\"" line "${line}")
  string(APPEND body "    \"${line}\",\n")
  math(EXPR count "${count} + 1")
endforeach()
file(WRITE ${OUT}.tmp
"// Generated from src/network/weights.txt; do not edit.\n#include <cstddef>\n\nextern const char* const WeightsTXT[];\nextern const std::size_t WeightsTXTLines;\n\nconst char* const WeightsTXT[] = {\n${body}    \"\",\n};\nconst std::size_t WeightsTXTLines = ${count};\n")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
