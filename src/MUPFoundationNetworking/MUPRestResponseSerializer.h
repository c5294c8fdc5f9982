#pragma once
// The JSON reader of the REST manager: maps the parsed JSON to instances of a
// model class. A list gives a list of models; a dictionary with "items" a
// list of models made from its value; any other dictionary one model; other
// values come back as they are. Without a model class the JSON itself is the
// answer.
//
// Thread safety: the model class may be changed while another thread reads
// a response (reads and writes are atomic).

#include <memory>
#include <mutex>
#include <string>

#include "plat/JSONResponseSerializer.h"

class MUPRestResponseSerializer : public plat::JSONResponseSerializer {
public:
    static std::shared_ptr<MUPRestResponseSerializer> serializerWithModelClass(std::string modelClass);

    std::string className() const override { return "MUPRestResponseSerializer"; }

    plat::Value responseObjectForResponse(const std::shared_ptr<plat::URLResponse>& response, const plat::Data& data,
                                          plat::Error* error) const override;
    std::shared_ptr<plat::HTTPResponseSerializer> copy() const override;

    /// The class to map to; empty for none.
    std::string modelClass() const;
    void setModelClass(std::string modelClass);

private:
    mutable std::mutex mutex_;
    std::string modelClass_;
};
