// wysiwyg-markup: reads one JSON object a line, {"lines": [...]}, and answers each with one JSON
// object: the body HTML, the insertable fragment, the format specification, the text as the editor
// gives it back (without empty formats), whether the text is valid and supported, and why not.
//
// Usage: wysiwyg-markup < requests
#include "wysiwyg_reference/ReferenceHost.hxx"

#include <iostream>
#include <nlohmann/json.hpp>

int main()
{
    using nlohmann::json;
    for (std::string line; std::getline(std::cin, line);)
    {
        json answer;
        try
        {
            const json request = json::parse(line);
            const auto lines = request.at("lines").get<std::vector<std::string>>();
            answer["body"] = wysiwyg_reference::BodyHtml(lines);
            answer["fragment"] = wysiwyg_reference::FragmentHtml(lines);
            answer["specification"] = wysiwyg_reference::FormatSpecification(lines);
            answer["text"] = wysiwyg_reference::WithoutEmptyFormats(lines);
            const auto problem = wysiwyg_reference::ReferenceHost::Explain(lines);
            answer["valid"] = wysiwyg_reference::Parse(lines).ok();
            answer["supported"] = !problem.has_value();
            answer["problem"] = problem ? json(problem->message) : json(nullptr);
        }
        catch (const json::exception& e)
        {
            answer = {{"error", e.what()}};
        }
        std::cout << answer.dump(-1, ' ', false, json::error_handler_t::replace) << std::endl;
    }
    return 0;
}
