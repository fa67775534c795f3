-- wrk script: one log upload per request, as the game sends it.
wrk.method = "POST"
wrk.path = "/viverivu/outPutLog.php"
wrk.headers["Content-Type"] = "application/x-www-form-urlencoded; charset=UTF-8"
wrk.body = "log=" .. string.rep("Warning%3A%20texture%20atlas%20%E3%83%AD%E3%82%B0%20", 3)

function done(summary, latency, requests)
  io.write(string.format("RESULT requests=%d non2xx=%d errors=%d p50_us=%d p99_us=%d max_us=%d\n",
    summary.requests, summary.errors.status,
    summary.errors.connect + summary.errors.read + summary.errors.write + summary.errors.timeout,
    latency:percentile(50), latency:percentile(99), latency.max))
end
