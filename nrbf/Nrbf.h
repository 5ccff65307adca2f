// The MS-NRBF library in one include. Public headers:
//   nrbf/Object.h         object graph: Value, MemberType, StringObject, ClassObject, ArrayObject
//   nrbf/FormatError.h    FormatError (offset + reason) and WriteError
//   nrbf/Reader.h         Reader, ReadLimits, ReadResult, nrbf::Read
//   nrbf/Writer.h         Writer, WriteOptions, nrbf::Write
//   nrbf/RuntimeTypes.h   List<T>, Dictionary<K,V>, BigInteger helpers and type naming
//   nrbf/Schema.h         record definitions as data (Schema, RecordSchema, FieldType)
//   nrbf/JsonConverter.h  graph <-> JSON in the save tools' form
#pragma once

#include "nrbf/FormatError.h"
#include "nrbf/JsonConverter.h"
#include "nrbf/Object.h"
#include "nrbf/Reader.h"
#include "nrbf/RuntimeTypes.h"
#include "nrbf/Schema.h"
#include "nrbf/Writer.h"
