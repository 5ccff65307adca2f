// The cross-promotion saved state's record definition, members in the class's
// declaration order.
#include "crosspromo/CPSaveSchema.h"

namespace SDKBundle {

namespace {

using nrbf::FieldType;

// The member names here must match the keys that CPSaveSystem::Encode writes and Decode reads. A
// member renamed or added in one place has to follow in the others, and the field types must fit
// the C++ types in CPSaveData, for example Map(Int32, String) for a vector of int32_t and string
// pairs.
nrbf::Schema Build() {
    nrbf::RecordSchema data{std::string(CPSaveSchema::kCPSaveData),
                            {std::string(CPSaveSchema::kFormerCPSaveData)},
                            false,
                            {
                                {"AdsDisplayNumbers", FieldType::Map(FieldType::Int32(), FieldType::Int32())},
                                {"AdsFirstDisplayCycle", FieldType::Map(FieldType::Int32(), FieldType::String())},
                                {"AssetLastModified", FieldType::Map(FieldType::String(), FieldType::String())},
                                {"LastJSON", FieldType::String()},
                                {"LastJSONSavedDate", FieldType::String()},
                                {"JSONAppId", FieldType::Int32()},
                                {"JSONEnvironment", FieldType::String()},
                                {"SelectedAdsForFormat", FieldType::Map(FieldType::String(), FieldType::Int32())},
                                {"UDID", FieldType::String()},
                            }};
    return nrbf::Schema({data});
}

}  // namespace

// The schema is built on the first call and then shared, so the returned reference stays valid
// while the program runs.
const nrbf::Schema& CPSaveSchema::Get() {
    static const nrbf::Schema schema = Build();
    return schema;
}

}  // namespace SDKBundle
