// 10,000 stored contents (texts, boxes, header-less system JSON) through the
// message factory, against the baseline of libxml2 parsing the same box
// bodies plus a plain split of the other texts. Prints each time as a ratio
// to the baseline's (aim: within 2x).
#include <benchmark/benchmark.h>

#include "BenchRatioReporter.h"

#include <iostream>
#include <map>
#include <string>
#include <vector>

#include <libxml/parser.h>

#include "IMSDK/src/Conversation/Message/IMSMessageFactory.h"

namespace {

const std::vector<std::string>& contents() {
    static const std::vector<std::string> all = [] {
        std::vector<std::string> out;
        for (int i = 0; i < 10000; ++i) {
            switch (i % 3) {
                case 0: out.push_back("Content-Type:text/plain\r\n\r\nmessage number " + std::to_string(i)); break;
                case 1:
                    out.push_back(
                        "Content-Type:box/xml\r\n\r\n<div><box style=\"width:auto;display:table-cell\" "
                        "data-replaceid=\"r" +
                        std::to_string(i) + "\" data-forward=\"enable\"><row><col>cell</col></row></box></div>");
                    break;
                default: out.push_back("{\"notifyType\": " + std::to_string(i) + ", \"isShow\": 1}"); break;
            }
        }
        return out;
    }();
    return all;
}

void BM_BaselineXmlParseAndSplit(benchmark::State& state) {
    for (auto _ : state) {
        std::size_t total = 0;
        for (const auto& content : contents()) {
            const std::size_t end = content.find("\r\n\r\n");
            const std::string body = end == std::string::npos ? content : content.substr(end + 4);
            if (content.starts_with("Content-Type:box/xml")) {
                xmlDocPtr doc = xmlReadMemory(body.data(), static_cast<int>(body.size()), nullptr, "UTF-8",
                                              XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
                total += doc != nullptr;
                xmlFreeDoc(doc);
            } else {
                total += body.size();
            }
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_BaselineXmlParseAndSplit)->Unit(benchmark::kMillisecond);

void BM_MessageWithContent(benchmark::State& state) {
    for (auto _ : state) {
        std::size_t made = 0;
        for (const auto& content : contents()) made += IMSMessageFactory::messageWithContent(content, 1001) != nullptr;
        benchmark::DoNotOptimize(made);
    }
}
BENCHMARK(BM_MessageWithContent)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    BenchRatioReporter reporter("BM_BaselineXmlParseAndSplit");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
