/*
 * Joins the fields in the order given, encoding only the values; an empty list gives an empty
 * string.
 */
#include "maker/FormBody.h"

#include "maker/Base64Encode.h"

std::string BuildFormBody(const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string body;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) body += '&';
        body += fields[i].first;
        body += Base64Encode(fields[i].second);
    }
    return body;
}
