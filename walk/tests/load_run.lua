-- The load run's requests for wrk: the sessions of the sessions file (one a line: token, the name
-- of a result list of the session, 1 when the session saves user lists, the number of companies),
-- taken in turn; a mix of the home page, searches, list pages, profiles and guide pages, and for
-- the saving sessions user lists saved under titles of their own. Each answer is counted by
-- status; an answer of 200 must be a whole page. The counts and the titles of the saved lists go
-- to the results file (args[2]) when the run ends.
local threads = {}

function setup(thread)
  thread:set("id", #threads)
  thread:set("threads_count", 4)
  table.insert(threads, thread)
end

function init(args)
  sessions = {}
  for line in io.lines(args[1]) do
    local token, list, saver, companies = line:match("^(%S+)\t(%S*)\t(%d)\t(%d+)$")
    if token then
      table.insert(sessions, {token = token, list = list, saver = saver == "1", companies = tonumber(companies)})
    end
  end
  results = args[2]
  turn = 0
  statuses = {}
  empty = 0
  not_page = 0
  saved = {}
  saves = 0
end

local words = {"511893", "DEMO", "%D0%BE%D0%BE%D0%BE", "company", "1"}
local guides = {"usr_data=sbox_to_PS", "usr_data=INITIAL&ZONE=GEO", "usr_data=LIM&crit_ULOP=EMPL", "usr_data=ULIST"}

function request()
  turn = turn + 1
  -- The threads take the sessions in turn, and each session goes through every kind of request;
  -- the sessions start at different kinds, so that every kind is asked from the first round on
  -- however few requests the run gets through.
  local n = turn * threads_count + id
  local s = sessions[n % #sessions + 1]
  local kind = (math.floor(n / #sessions) + n % #sessions) % 10
  local fields
  if kind == 0 or kind == 9 then
    fields = "usr_data=HOME"
  elseif s.saver and kind >= 6 then
    saves = saves + 1
    fields = "usr_data=SAVELIST(t" .. id .. "x" .. saves .. ",by_mnu)&ZONE=LIST&CHFL=" .. s.list
  elseif (s.saver and kind <= 2) or (not s.saver and (kind == 5 or kind == 6)) then
    fields = "usr_data=VCo(DEMO," .. (n % s.companies + 1) .. ",)"
  elseif s.saver or kind >= 7 then
    fields = guides[n % #guides + 1]
  elseif kind <= 2 then
    fields = "CMD=SEARCHNOW&SEARCHTYPE=co_Full&SearchText=" .. words[n % #words + 1]
  elseif kind == 3 then
    fields = "usr_data=ALL_Cmp"
  else
    fields = "usr_data=NextPg&ZONE=LIST&CHFL=" .. s.list
  end
  return wrk.format("POST", nil, {["Content-Type"] = "application/x-www-form-urlencoded"},
                    "SSr=" .. s.token .. "&" .. fields)
end

function response(status, headers, body)
  statuses[status] = (statuses[status] or 0) + 1
  if status ~= 200 then return end
  if body == nil or #body == 0 then
    empty = empty + 1
  elseif not body:find("</[Hh][Tt][Mm][Ll]>") then
    not_page = not_page + 1
  end
  local title = body and body:match("\209\129\208\191\208\184\209\129\208\190\208\186 \209\129\208\190\209\133\209\128\208\176\208\189\208\181\208\189 \208\191\208\190\208\180 \208\184\208\188\208\181\208\189\208\181\208\188 %- (t%d+x%d+)")
  if title then saved[title] = true end
end

function done(summary, latency, requests)
  -- This runs in the main state, which has no init: the threads know the file.
  local out = io.open(threads[1]:get("results"), "w")
  local total = {}
  local all_empty, all_not_page = 0, 0
  for _, thread in ipairs(threads) do
    for status, count in pairs(thread:get("statuses")) do total[status] = (total[status] or 0) + count end
    all_empty = all_empty + thread:get("empty")
    all_not_page = all_not_page + thread:get("not_page")
    for title, _ in pairs(thread:get("saved")) do out:write("saved\t", title, "\n") end
  end
  for status, count in pairs(total) do out:write("status\t", status, "\t", count, "\n") end
  out:write("empty\t", all_empty, "\n")
  out:write("not_page\t", all_not_page, "\n")
  out:write("requests\t", summary.requests, "\n")
  out:write("duration_us\t", summary.duration, "\n")
  out:write("p50_us\t", latency:percentile(50), "\n")
  out:write("p99_us\t", latency:percentile(99), "\n")
  out:write("errors\t", summary.errors.connect + summary.errors.read + summary.errors.write + summary.errors.timeout, "\n")
  out:close()
end
